#pragma once
// Fast nearest-colour matching against one palette, with exactly the result of
// nearestPaletteIndex (smallest sum of squared differences, lowest index on a tie).
#include <cstdint>
#include <span>
#include <vector>

#include "core/gdi/colors.h"

namespace gs {

class NearestColorMap {
public:
    // `palette` must hold 1 to 65536 entries.
    explicit NearestColorMap(std::span<const RgbQuad> palette);

    int index(uint8_t r, uint8_t g, uint8_t b);

private:
    // Colours are grouped in 8 x 8 x 8 cells. The first time a cell is met, the entries
    // that can be nearest to some colour inside it are listed: those whose least
    // distance to the cell is not above the smallest greatest distance of any entry.
    void listCell(int cell);

    std::vector<RgbQuad> palette_;
    std::vector<uint32_t> cellFirst_;  // start in candidates_, or kUnlisted
    std::vector<uint32_t> cellCount_;
    std::vector<uint16_t> candidates_;
};

}  // namespace gs
