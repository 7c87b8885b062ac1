// The images taken from built executables match, byte for byte, what icoutils'
// wrestool extracts as raw icon resources. Skipped where wrestool is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/iconfile/exe_icons.h"
#include "support/pe_builder.h"
#include "support/test_support.h"

namespace {

using namespace pebuilder;
namespace fs = std::filesystem;

// A fixed path: the test checks only this file and skips when it is absent, without searching
// PATH.
constexpr const char* kWrestool = "/usr/bin/wrestool";

class WrestoolMatch : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Layouts, WrestoolMatch, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "PE32plus" : "PE32"; });

// The built file mixes 4-, 8-, 24- and 32-bit images, one placed in another section, and a PNG,
// under identifiers with gaps; wrestool runs with -x --raw -t 3, writing each icon resource (type
// 3) as a file in out.
TEST_P(WrestoolMatch, RawIconResourcesAreTheSameBytes) {
    if (!fs::exists(kWrestool)) GTEST_SKIP() << "wrestool not installed";
    PeOptions o;
    o.pe64 = GetParam();
    o.groupIcon = true;
    o.icons = {icon(1, makeDibImage(16, 16, 4, 1)), icon(2, makeDibImage(32, 32, 8, 2)),
               icon(3, makeDibImage(48, 48, 32, 3), true), icon(5, makePngImage(256, 256)),
               icon(9, makeDibImage(24, 24, 24, 4))};
    const PeFile pe = buildPe(o);
    testsupport::TempDir dir;
    const fs::path exe = dir / "sample.exe";
    const fs::path out = dir / "out";
    fs::create_directory(out);
    testsupport::writeFile(exe, pe.bytes);
    // Both paths are put in single quotes for the shell, and wrestool's error output is discarded.
    const std::string command = std::string(kWrestool) + " -x --raw -t 3 -o '" + out.string() + "' '" +
                                exe.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<std::vector<uint8_t>> theirs;
    for (const auto& entry : fs::directory_iterator(out)) theirs.push_back(testsupport::readFile(entry.path()));
    std::vector<std::vector<uint8_t>> ours;
    for (const auto& row : gs::buildExeIconTable(pe.bytes).rows) {
        ASSERT_FALSE(row.unusable);
        ours.emplace_back(pe.bytes.begin() + row.offset, pe.bytes.begin() + row.offset + row.size);
    }
    // Sorted on both sides because directory order and table order need not agree; the comparison
    // is then of the sets of byte strings.
    std::sort(theirs.begin(), theirs.end());
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours.size(), 5u);
    EXPECT_EQ(ours, theirs);
}

}  // namespace
