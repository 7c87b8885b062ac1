#pragma once
// Fast nearest-colour matching against one palette, with exactly the result of
// nearestPaletteIndex (smallest sum of squared differences, lowest index on a tie).
#include <cstdint>
#include <utility>
#include <span>
#include <vector>

#include "core/gdi/colors.h"

namespace gs {

class NearestColorMap {
public:
    // Entries past the 256th are ignored; an empty palette gives index 0 throughout.
    explicit NearestColorMap(std::span<const RgbQuad> palette);

    int index(uint8_t r, uint8_t g, uint8_t b);

private:
    // Colours are grouped in cubic cells. The first time a cell is met, the entries
    // that can be nearest to some colour inside it are listed: those whose least
    // distance to the cell is not above the smallest greatest distance of any entry,
    // ordered by that least distance so the search can stop early.
    void listCell(int cell);

    struct Candidate {
        int nearest;  // least squared distance from the cell to the entry
        uint8_t r, g, b;
        uint8_t entry;  // index into index_
    };

    int distinct_ = 0;                   // entries once repeats are dropped (the first one stays)
    std::vector<uint8_t> index_;         // palette index of each distinct entry
    std::vector<RgbQuad> colors_;        // its colour
    std::vector<int> near_[3], far_[3];  // per axis: [cell coordinate x distinct + entry]
    std::vector<uint32_t> cellFirst_;    // start in candidates_, or unlisted
    std::vector<uint16_t> cellCount_;
    std::vector<Candidate> candidates_;
    std::vector<std::pair<int, int>> scratch_;
    uint32_t lastKey_ = 0xFFFFFFFFu;  // the colour asked last and its answer
    int lastIndex_ = 0;
};

}  // namespace gs
