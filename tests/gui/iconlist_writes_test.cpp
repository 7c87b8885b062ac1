// The icon list's writes never lose the user's icons: Add Icon keeps no half batch,
// Save Icon's insertion leaves its target alone when it cannot do the whole job or
// would drop images unasked, and saving over a file the list could not show whole asks.
#include <csignal>
#include <sys/resource.h>

#include "gui/vcl/message_box.h"
#include "iconlist_test_support.h"

namespace iconlisttest {
namespace {

namespace vt = vcl::testing;
using testsupport::readFile;

// Lists only the direct entries of the folder, by file name, and sorts them so that two listings
// taken at different times compare equal whatever order the directory returns.
std::vector<std::string> entriesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the image count from bytes 4 and 5 of the icon header, low byte first: bytes 02 00 give 2.
// A file shorter than the 6-byte header counts as 0.
uint16_t countOf(const std::vector<uint8_t>& file) {
    return file.size() < 6 ? 0 : static_cast<uint16_t>(file[4] | (file[5] << 8));
}

// Files larger than `bytes` cannot be written while it lives (EFBIG, as on a full quota).
class FileSizeLimit {
public:
    // Only the soft limit is lowered, so the destructor can raise it again. SIGXFSZ is ignored so
    // that a write past the limit fails with EFBIG instead of ending the test process.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored before the old signal handler comes back, so no write in between can
    // raise SIGXFSZ under the default action.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    // The limits in force before construction, restored whole by the destructor.
    rlimit old_{};
    // The SIGXFSZ handler that was replaced, put back by the destructor.
    void (*previous_)(int) = nullptr;
};

class IconListWritesTest : public IconListTest {
protected:
    // vt::reset runs after the base set-up, so each test's checks of shown messages and answers
    // start from nothing.
    void SetUp() override {
        IconListTest::SetUp();
        vt::reset();
    }
    // Writes the bytes as eitemp.ico in the work folder, which these tests pass to
    // InsertIntoIconFile as the current icon, and returns its path.
    std::string writeWorkIcon(const std::vector<uint8_t>& bytes) {
        const std::string path = (work() / "eitemp.ico").string();
        testsupport::writeFile(path, bytes);
        return path;
    }
};

// Three icons are in the list first, and its file and info lines are copied so the test can show
// that a failed add leaves them exactly as they were.
TEST_F(IconListWritesTest, AddIconThatFailsPartWayAddsNothing) {
    fillWith(3);
    const gs::StringList files = list->IconFiles, lines = list->InfoLines;
    const auto before = entriesIn(work());
    // The second image does not fit under the limit: its file cannot be written.
    const std::string source = writeIcon("two.ico", {{16, 16, 0x111111}, {128, 128, 0x222222}});
    list->OpenDialog1->FileName = source;
    list->OpenDialog1->Tag = 1;
    {
        // 16 KiB lets the 16 x 16 image's file be written but not the 128 x 128 one's. The block
        // ends the limit before any check runs.
        FileSizeLimit limit(16 * 1024);
        list->AddIconExecute();
    }
    EXPECT_EQ(list->IconFiles, files);
    EXPECT_EQ(list->InfoLines, lines);
    EXPECT_EQ(iconlist::AddBatch, 0) << "no batch was added";
    // The first image's file, written before the second failed, must be gone again so the folder
    // lists as before.
    EXPECT_EQ(entriesIn(work()), before) << "the file of the first image went again";
    const auto errors = vt::shownErrors();
    ASSERT_EQ(errors.size(), 1u);
    // The message names the second image's file, ic1_1.ico, followed by the system's text for
    // EFBIG.
    EXPECT_EQ(errors[0], "Cannot create file " + (work() / "ic1_1.ico").string() + ". File too large");
}

TEST_F(IconListWritesTest, InsertionLeavesTheTargetWhenTheCurrentIconCannotBeRead) {
    const std::string target = writeIcon("target.ico", {{16, 16, 0x010203}, {32, 32, 0x040506}});
    const auto old = readFile(target);
    struct Case {
        const char* what;
        std::vector<uint8_t> workIcon;
        std::string message;
    };
    // Every case writes to this one path, so each later case overwrites the earlier case's file.
    const std::string workIcon = (work() / "eitemp.ico").string();
    const Case cases[] = {
        {"no images", {0, 0, 1, 0, 0, 0}, "No icon can be read from " + workIcon + "; " + target + " is left as it was."},
        {"empty", {}, "No icon can be read from " + workIcon + "; " + target + " is left as it was."},
    };
    // Both cases must give the same message: a header that counts no images, and a file of no
    // bytes at all.
    for (const Case& c : cases) {
        vt::reset();
        writeWorkIcon(c.workIcon);
        // The call is static and is given nullptr as its first argument. A false result means the
        // target was not written.
        EXPECT_FALSE(iconlist::TListIcons::InsertIntoIconFile(nullptr, workIcon, target)) << c.what;
        EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(readFile(target), old) << c.what;
    }
    vt::reset();
    // With the work icon removed, the open itself fails, and the message differs from the one for
    // an unreadable icon.
    fs::remove(workIcon);
    EXPECT_FALSE(iconlist::TListIcons::InsertIntoIconFile(nullptr, workIcon, target));
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{"Can not open " + workIcon + "!"});
    EXPECT_EQ(readFile(target), old);
    // No batch is counted, because no insertion happened.
    EXPECT_EQ(iconlist::AddBatch, 0);
}

TEST_F(IconListWritesTest, InsertionAsksBeforeLeavingImagesOut) {
    // Each directory entry is 16 bytes after the 6-byte header, and its image offset is the
    // entry's bytes 12 to 15. So 6 + 16 + 12 is the low byte of the second image's offset, and 6 +
    // 16 + 15 is its high byte.
    std::vector<uint8_t> damaged = iconfix::makeIconFile(
        {iconfix::plainDib(16, 16, 32, 0xFF010203u), iconfix::plainDib(32, 32, 32, 0xFF040506u)});
    damaged[6 + 16 + 12] = 0xF0;  // the second image's offset points far past the end
    damaged[6 + 16 + 15] = 0xF0;
    const std::string target = at("target.ico");
    testsupport::writeFile(target, damaged);
    const std::string workIcon = writeWorkIcon(iconfix::makeIconFile({iconfix::plainDib(24, 24, 32, 0xFFABCDEFu)}));
    const std::string question = "Icon file\n" + target +
                                 "\nholds 1 image that cannot be read (1, counted from 0); inserting the icon would "
                                 "leave it out.\nDo you want to insert the current icon all the same?";

    // The first answer, No, must leave the damaged target byte for byte as it was.
    vt::answerMessageBox(vcl::IDNO);
    EXPECT_FALSE(iconlist::TListIcons::InsertIntoIconFile(nullptr, workIcon, target));
    ASSERT_EQ(vt::shown().size(), 1u);
    EXPECT_EQ(vt::shown()[0].caption, "Insert or overwrite");
    EXPECT_EQ(vt::shown()[0].text, question);
    EXPECT_EQ(readFile(target), damaged);

    vt::reset();
    vt::answerMessageBox(vcl::IDYES);
    // With Yes the file is rewritten with the current icon plus the one readable image, and the
    // batch count goes to 1.
    EXPECT_TRUE(iconlist::TListIcons::InsertIntoIconFile(nullptr, workIcon, target));
    EXPECT_EQ(countOf(readFile(target)), 2) << "the current icon and the readable image";
    EXPECT_EQ(iconlist::AddBatch, 1);
}

TEST_F(IconListWritesTest, SavingOverAFileTheListCouldNotShowWholeAsks) {
    // 1500 one-pixel images, more than the list can show; saving three over them would lose 1500 -
    // 3 = 1497.
    std::vector<Img> many(1500, Img{1, 1, 0x123456});
    const std::string big = writeIcon("big.ico", many);
    const auto old = readFile(big);
    fillWith(3);
    const std::string question = "File\n" + big +
                                 "\nholds 1500 images, more than a list can show. Saving over it leaves 3 and loses "
                                 "1497 images.\nDo you want to save it?";
    list->SaveDialog1->FileName = big;
    list->SaveDialog1->Tag = 1;
    // The answers are used in order: the first answers the overwrite question, the second the
    // question about losing images, which is why the check reads shown()[1].
    vt::answerMessageBox(vcl::IDYES);  // overwrite
    vt::answerMessageBox(vcl::IDNO);   // but not lose those
    list->SaveAllExecute();
    ASSERT_EQ(vt::shown().size(), 2u);
    EXPECT_EQ(vt::shown()[1].caption, "Save File");
    EXPECT_EQ(vt::shown()[1].text, question);
    // Refusing the second question leaves the big file untouched even though overwriting was
    // allowed.
    EXPECT_EQ(readFile(big), old);

    vt::reset();
    vt::answerMessageBox(vcl::IDYES);
    vt::answerMessageBox(vcl::IDYES);
    list->SaveAllExecute();
    // With both answers Yes, the file holds only the list's three icons.
    EXPECT_EQ(countOf(readFile(big)), 3);
}

TEST_F(IconListWritesTest, SaveAllSaysWhyItCannotWrite) {
    fillWith(2);
    // The folder none does not exist, so the file cannot be opened, and the message adds the
    // system's reason after the path.
    const std::string target = at("none/all.ico");
    list->SaveDialog1->FileName = target;
    list->SaveDialog1->Tag = 1;
    list->SaveAllExecute();
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{"Can not open " + target + "!\nNo such file or directory"});
}

}  // namespace
}  // namespace iconlisttest
