// glyphsmith-cli check and fix as a user runs them: the lines, the table, the JSON,
// the exit statuses, and a fixed file that icotool lists.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/cli_runner.h"
#include "support/icon_fixtures.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// One colour over side x side pixels at 32 bits; in vagueIcon the two 16-pixel images are made
// alike, which the check reports as image 2 repeating image 1.
Bytes dib32(int side, uint32_t color = 0xFF336699) {
    iconfix::DibLayout s;
    s.width = s.height = side;
    s.bits = 32;
    s.pixels.assign(static_cast<size_t>(side) * side, color);
    return iconfix::makeDib(s);
}

// An icon file whose entries say nothing (0 x 0, no depth), as the fixture writes them.
Bytes vagueIcon() { return iconfix::makeIconFile({dib32(32), dib32(16), dib32(16)}); }

class CliCheck : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef GLYPHSMITH_CLI_PATH
        GTEST_SKIP() << "glyphsmith-cli is not built";
#endif
    }
    // The CLI runs in the test's own temporary directory.
    testsupport::CliResult run(const std::vector<std::string>& args) { return testsupport::runCli(args, dir_.path()); }
    std::string write(const std::string& name, const Bytes& bytes) {
        testsupport::writeFile(dir_ / name, bytes);
        return (dir_ / name).string();
    }
    testsupport::TempDir dir_;
};

TEST_F(CliCheck, LinesTableJsonAndExitStatus) {
    const std::string vague = write("vague.ico", vagueIcon());
    auto r = run({"check", vague});
    EXPECT_EQ(r.status, 0) << r.err;  // warnings only
    // The fixture's entry leaves the width 0, which the check reads as 256 against the 32 pixels
    // of the image.
    EXPECT_NE(r.out.find(vague + ": image 0: warning [entry-width] The entry says 256 pixels wide; the image is 32.\n"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find(vague + ": image 2: warning [duplicate-image] The image repeats image 1 byte for byte.\n"),
              std::string::npos) << r.out;

    r = run({"check", "--sizes", vague});
    EXPECT_NE(r.out.find("the image Windows shows"), std::string::npos);
    // With --sizes, one table row per size shows the image Windows takes: for 48 and for 16 at 200
    // % it is image 0, the 32x32x32 one.
    EXPECT_NE(r.out.find("  48         0 (32x32x32) scaled up"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  16 at 200% 0 (32x32x32)"), std::string::npos) << r.out;

    // Errors make the status 1; an unreadable file is said and counts as one.
    Bytes broken = vagueIcon();
    // A non-zero first byte breaks the header's reserved field, which is an error.
    broken[0] = 1;
    const std::string bad = write("bad.ico", broken);
    // A good file, a broken one and one that does not exist: the error makes the status 1, and the
    // missing file is named on standard error.
    r = run({"check", vague, bad, (dir_ / "missing.ico").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(bad + ": error [header-reserved]"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("missing.ico"), std::string::npos);

    r = run({"check", "--json", vague});
    EXPECT_EQ(r.status, 0);
    const std::string json = write("out.json", Bytes(r.out.begin(), r.out.end()));
    // The JSON is checked through Python only when python3 runs: the first set's first finding
    // must be entry-width, it must list 22 sizes, and image 1 must be 16 wide.
    const std::string probe = "python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
                              "s=d[0]['sets'][0]; assert s['findings'][0]['code']=='entry-width'; "
                              "assert len(s['sizes'])==22; assert s['images'][1]['width']==16\" " +
                              testsupport::shellQuote(json);
    if (std::system("python3 -c pass 2>/dev/null") == 0) {
        EXPECT_EQ(std::system(probe.c_str()), 0) << r.out;
    }

    // Usage errors, no file or an unknown option, give status 2.
    EXPECT_EQ(run({"check"}).status, 2);
    EXPECT_EQ(run({"check", "--bogus", vague}).status, 2);
}

TEST_F(CliCheck, FixWritesAFileThatPassesAndIcotoolLists) {
    const std::string vague = write("vague.ico", vagueIcon());
    const std::string out = (dir_ / "fixed.ico").string();
    // fix writes to -o, adds the sizes Windows asks for and stores the 256 image as PNG.
    auto r = run({"fix", vague, "-o", out, "--add-sizes", "windows", "--png-256"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("fixed image 2: [duplicate-image]"), std::string::npos) << r.out;
    r = run({"check", out});
    EXPECT_EQ(r.status, 0);
    // The fixed file must leave no errors and no entry-field warnings.
    EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("[entry-"), std::string::npos) << r.out;
    if (std::system("icotool --version > /dev/null 2>&1") == 0) {
        const auto listed = testsupport::runCommand("icotool -l " + testsupport::shellQuote(out));
        const std::string text(listed.begin(), listed.end());
        EXPECT_NE(text.find("--width=16 --height=16 --bit-depth=32"), std::string::npos) << text;
        EXPECT_NE(text.find("--width=256 --height=256 --bit-depth=32"), std::string::npos) << text;
        EXPECT_NE(text.find("--width=32 --height=32 --bit-depth=32"), std::string::npos) << text;
    }
    // A file with nothing to fix is copied as it is.
    const std::string again = (dir_ / "again.ico").string();
    // Fixing the fixed file finds nothing and must write a byte-for-byte copy.
    r = run({"fix", out, "-o", again});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Nothing to fix"), std::string::npos);
    EXPECT_EQ(testsupport::readFile(again), testsupport::readFile(out));

    // No -o or an unknown --add-sizes set gives status 2; a file that is not an icon gives status
    // 1.
    EXPECT_EQ(run({"fix", vague}).status, 2);
    EXPECT_EQ(run({"fix", vague, "-o", out, "--add-sizes", "all"}).status, 2);
    EXPECT_EQ(run({"fix", write("text.ico", Bytes{'h', 'i'}), "-o", out}).status, 1);
}

}  // namespace
