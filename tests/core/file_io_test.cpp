// Whole-file reads and the writes that replace or create a file whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_io.h"
#include "support/test_support.h"
#include "words/failure_text.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The system's reason alone, as a failure carries it; empty when the write succeeded.
std::string reasonOf(const gs::Status& status) { return status ? std::string() : words::reason(status.failure()); }

class FileIoTest : public ::testing::Test {
protected:
    std::vector<std::string> names(const fs::path& folder) const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    testsupport::TempDir dir_;
};

TEST_F(FileIoTest, ReplacingKeepsPermissionsAndLeavesNothingBeside) {
    const fs::path target = dir_ / "a.ico";
    testsupport::writeFile(target, {1, 2, 3});
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const Bytes next(70000, 7);
    const gs::Status written = gs::writeFileAtomic(target, next);
    ASSERT_TRUE(written) << testsupport::failureText(written);
    EXPECT_EQ(testsupport::readFile(target), next);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(names(dir_.path()), std::vector<std::string>{"a.ico"});
}

// A target name of 255 bytes, the most a folder entry takes, still saves: the
// temporary name does not grow with it.
TEST_F(FileIoTest, LongestNamesSave) {
    for (const size_t length : {248u, 255u}) {
        const fs::path target = dir_ / (std::string(length - 4, 'n') + ".ico");
        const gs::Status first = gs::writeFileAtomic(target, Bytes{1, 2});
        EXPECT_TRUE(first) << length << ": " << testsupport::failureText(first);
        const gs::Status second = gs::writeFileAtomic(target, Bytes{3});
        EXPECT_TRUE(second) << length << ": " << testsupport::failureText(second);
        EXPECT_EQ(testsupport::readFile(target), Bytes{3}) << length;
        const fs::path created = dir_ / (std::string(length - 4, 'c') + ".ico");
        const gs::Status made = gs::createFileWhole(created, Bytes{4});
        EXPECT_TRUE(made) << length << ": " << reasonOf(made);
    }
    EXPECT_EQ(names(dir_.path()).size(), 4u);
}

// A writer killed between naming its file and the rename leaves a temporary file; the
// next write in that folder removes it, but not one that another writer still holds.
TEST_F(FileIoTest, AbandonedTemporaryFilesAreRemoved) {
    for (const char* name : {".gsAbc123", ".gsHeld99", ".gsShort", ".gs-bc123"}) testsupport::writeFile(dir_ / name, {9});
    const int held = ::open((dir_ / ".gsHeld99").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_TRUE(gs::createFileWhole(dir_ / "new.ico", Bytes{1}));
    ::close(held);
    EXPECT_EQ(names(dir_.path()), (std::vector<std::string>{".gs-bc123", ".gsHeld99", ".gsShort", "new.ico"}));
}

TEST_F(FileIoTest, FailuresSayWhyAndLeaveNothing) {
    // A folder in the way of the rename, and a folder that does not exist.
    fs::create_directory(dir_ / "taken.ico");
    testsupport::writeFile(dir_ / "x", {1});
    const gs::Status onFolder = gs::writeFileAtomic(dir_ / "taken.ico", Bytes{1});
    EXPECT_FALSE(onFolder);
    EXPECT_EQ(reasonOf(onFolder), "Is a directory");
    EXPECT_EQ(testsupport::failureText(onFolder), "Cannot replace " + (dir_ / "taken.ico").string() + ": Is a directory");
    const gs::Status inNoFolder = gs::writeFileAtomic(dir_ / "none" / "a.ico", Bytes{1});
    EXPECT_FALSE(inNoFolder);
    EXPECT_EQ(reasonOf(inNoFolder), "No such file or directory");
    // createFileWhole never replaces, not even a dangling link.
    fs::create_symlink("nowhere", dir_ / "dangling.ico");
    const gs::Status overFile = gs::createFileWhole(dir_ / "x", Bytes{2});
    EXPECT_FALSE(overFile);
    EXPECT_EQ(reasonOf(overFile), "File exists");
    EXPECT_FALSE(gs::createFileWhole(dir_ / "dangling.ico", Bytes{2}));
    EXPECT_EQ(testsupport::readFile(dir_ / "x"), Bytes{1});
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
    EXPECT_EQ(names(dir_.path()), (std::vector<std::string>{"dangling.ico", "taken.ico", "x"}));
}

// A pipe (or a device such as /dev/full, when run as root) in the target's place is
// left there: renaming over it would replace it with a regular file.
TEST_F(FileIoTest, AFileThatIsNotRegularIsNeverReplaced) {
    const fs::path pipe = dir_ / "out.ico";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("out.ico", dir_ / "link.ico");
    for (const fs::path& target : {pipe, dir_ / "link.ico"}) {
        const gs::Status written = gs::writeFileAtomic(target, Bytes{1});
        EXPECT_FALSE(written) << target;
        EXPECT_EQ(testsupport::failureText(written), "Cannot replace " + target.string() + ": it is not a regular file");
        EXPECT_EQ(reasonOf(written), "Not a regular file");
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(names(dir_.path()), (std::vector<std::string>{"link.ico", "out.ico"}));
}

TEST_F(FileIoTest, WritesGoThroughLinks) {
    fs::create_directories(dir_ / "real" / "deep");
    testsupport::writeFile(dir_ / "real" / "deep" / "t.ico", {1});
    fs::create_symlink("deep/t.ico", dir_ / "real" / "rel.ico");              // relative to its folder
    fs::create_symlink(dir_ / "real" / "rel.ico", dir_ / "abs.ico");          // a link to a link
    fs::create_symlink("real/deep/new.ico", dir_ / "dangling.ico");           // names a file to be made
    ASSERT_TRUE(gs::writeFileAtomic(dir_ / "abs.ico", Bytes{2}));
    ASSERT_TRUE(gs::copyFileAtomic(dir_ / "abs.ico", dir_ / "dangling.ico"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "abs.ico"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "real" / "rel.ico"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.ico"));
    EXPECT_EQ(testsupport::readFile(dir_ / "real" / "deep" / "t.ico"), Bytes{2});
    EXPECT_EQ(testsupport::readFile(dir_ / "real" / "deep" / "new.ico"), Bytes{2});
    EXPECT_EQ(names(dir_ / "real" / "deep"), (std::vector<std::string>{"new.ico", "t.ico"}));

    fs::create_symlink("loop2.ico", dir_ / "loop1.ico");
    fs::create_symlink("loop1.ico", dir_ / "loop2.ico");
    const gs::Status looped = gs::writeFileAtomic(dir_ / "loop1.ico", Bytes{3});
    EXPECT_FALSE(looped);
    EXPECT_EQ(reasonOf(looped), "Too many levels of symbolic links");
    EXPECT_TRUE(fs::is_symlink(dir_ / "loop1.ico"));
}

// An input over the size limit is refused before it is read, with a note that says so.
TEST_F(FileIoTest, TooLargeInputsAreNamedAsSuch) {
    const fs::path big = dir_ / "big.exe";
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const bool sparse = ::ftruncate(fd, (off_t{1} << 31) + 1) == 0;  // no blocks are written
    ::close(fd);
    if (!sparse) GTEST_SKIP() << "no sparse file of 2 GiB here";
    const auto tooLarge = gs::readFileBytes(big);
    EXPECT_FALSE(tooLarge);
    EXPECT_EQ(testsupport::failureText(tooLarge),
              "Can not open file " + big.string() + "\nThe file is too large: the program reads files of up to 2 GiB.");
    const auto missing = gs::readFileBytes(dir_ / "missing");
    EXPECT_FALSE(missing);
    EXPECT_EQ(testsupport::failureText(missing), "Can not open file " + (dir_ / "missing").string())
        << "a plain failure to open has no note";
}

// Scratch files of the working folder (the undo snapshots) are replaced whole, without
// a sync, and their failures name the file: "Cannot create" when no file can be made
// in the folder, "Cannot write" when it cannot take the file's name.
TEST_F(FileIoTest, ScratchFilesAreReplacedWholeAndSayWhy) {
    const fs::path scratch = dir_ / "eitemp.bmp_tempxor_0";
    testsupport::writeFile(scratch, {1, 2, 3});
    const Bytes next(70000, 5);
    const gs::Status replaced = gs::replaceScratchFile(scratch, next);
    ASSERT_TRUE(replaced) << testsupport::failureText(replaced);
    EXPECT_EQ(testsupport::readFile(scratch), next);
    EXPECT_EQ(names(dir_.path()), std::vector<std::string>{"eitemp.bmp_tempxor_0"});

    const fs::path gone = dir_ / "gone" / "eitemp.bmp_tempxor_1";
    const gs::Status inNoFolder = gs::replaceScratchFile(gone, next);
    EXPECT_FALSE(inNoFolder);
    EXPECT_EQ(testsupport::failureText(inNoFolder), "Cannot create " + gone.string() + ": No such file or directory");
    fs::create_directory(dir_ / "eitemp.bmp_tempand_0");
    const gs::Status onFolder = gs::replaceScratchFile(dir_ / "eitemp.bmp_tempand_0", next);
    EXPECT_FALSE(onFolder);
    EXPECT_EQ(testsupport::failureText(onFolder),
              "Cannot write " + (dir_ / "eitemp.bmp_tempand_0").string() + ": Is a directory");
    EXPECT_EQ(names(dir_.path()), (std::vector<std::string>{"eitemp.bmp_tempand_0", "eitemp.bmp_tempxor_0"}));
}

// The one write loop: all bytes through a pipe far smaller than them, in pieces; a
// write the other end no longer reads fails with the system's reason.
TEST_F(FileIoTest, WriteAllGoesOnAfterPartialWrites) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    Bytes bytes(1 << 20);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    Bytes got;
    std::thread reader([&] {
        uint8_t piece[4096];
        for (ssize_t n; (n = ::read(fds[0], piece, sizeof piece)) > 0;) got.insert(got.end(), piece, piece + n);
    });
    EXPECT_TRUE(gs::writeAll(fds[1], bytes));
    ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
    EXPECT_EQ(got, bytes);

    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    const auto oldPipe = ::signal(SIGPIPE, SIG_IGN);
    errno = 0;
    EXPECT_FALSE(gs::writeAll(fds[1], Bytes{1}));
    EXPECT_EQ(errno, EPIPE);
    ::signal(SIGPIPE, oldPipe);
    ::close(fds[1]);
}

}  // namespace
