/*
 * Tests the work folder handling: how tempPath picks TMPDIR or /tmp, how WorkFolderLease::acquire
 * chooses a folder, and how ClearWorkFolder empties one. acquire takes base/ic_temp, with a
 * trailing slash, when it is a real 0700 folder owned by the user and no living lease holds it.
 * Otherwise it makes a private 0700 folder named ic_temp- plus a suffix. acquire also removes
 * abandoned private folders whose holders are gone. release frees the shared folder for the next
 * acquire and removes an empty private folder. Several tests depend on the order of acquire and
 * release calls across leases.
 */
#include "core/workfolder/work_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "support/test_support.h"

namespace fs = std::filesystem;
using gs::ClearWorkFolder;
using gs::WorkFolderLease;
using testsupport::TempDir;

namespace {

// Writes `text` as the file's bytes through writeFile.
void touch(const fs::path& p, const std::string& text = "x") { testsupport::writeFile(p, {text.begin(), text.end()}); }

// Uses lstat so that a link reports its own mode rather than its target's. Masking with 07777
// drops the file-type bits. A failed lstat records a test failure and returns the bits of the
// zeroed stat.
unsigned modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The previous value is saved before the change. An empty `value` unsets the variable instead
    // of setting it.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1); else ::unsetenv(name);
    }
    // Puts back the saved value, or unsets the variable if it was unset before.
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

// The braces end the first ScopedEnv, restoring TMPDIR before the loop. Unset, empty and
// missing-folder values must all fall back to /tmp.
TEST(TempPath, TakesTmpdirWhenItIsAFolderElseTmp) {
    TempDir dir;
    {
        ScopedEnv env("TMPDIR", dir.path().string());
        EXPECT_EQ(gs::tempPath(), dir.path());
    }
    for (std::optional<std::string> value : {std::optional<std::string>{}, std::optional<std::string>{""},
                                             std::optional<std::string>{(dir / "missing").string()}}) {
        ScopedEnv env("TMPDIR", value);
        EXPECT_EQ(gs::tempPath(), fs::path("/tmp")) << value.value_or("(unset)");
    }
}

TEST(WorkFolderLease, CreatesIcTempWithMode0700AndEndsInSlash) {
    TempDir base;
    ::umask(022);
    WorkFolderLease lease = WorkFolderLease::acquire(base.path());
    ASSERT_TRUE(lease.valid());
    EXPECT_FALSE(lease.isPrivate());
    EXPECT_EQ(lease.path(), (base / "ic_temp").string() + "/");
    EXPECT_TRUE(fs::is_directory(base / "ic_temp"));
    EXPECT_EQ(modeOf(base / "ic_temp"), 0700u);
}

TEST(WorkFolderLease, ReusesAnExistingFolderOfOurs) {
    TempDir base;
    // Makes a 0700 folder with a leftover file, to show that acquire reuses the folder without
    // emptying it.
    fs::create_directory(base / "ic_temp");
    fs::permissions(base / "ic_temp", fs::perms::owner_all, fs::perm_options::replace);
    touch(base / "ic_temp" / "left.bmp");
    WorkFolderLease lease = WorkFolderLease::acquire(base.path());
    EXPECT_FALSE(lease.isPrivate());
    EXPECT_EQ(lease.path(), (base / "ic_temp").string() + "/");
    EXPECT_TRUE(fs::exists(base / "ic_temp" / "left.bmp")) << "acquiring never empties; the window does";
}

TEST(WorkFolderLease, SecondInstanceGetsAPrivateFolderAndTheLockSurvivesClearing) {
    TempDir base;
    WorkFolderLease first = WorkFolderLease::acquire(base.path());
    ASSERT_FALSE(first.isPrivate());
    touch(fs::path(first.path()) / "eitemp.ico");
    // The first lease empties its own folder while still holding it. The second acquire must then
    // still find the shared folder taken.
    ClearWorkFolder(first.path());  // our own emptying must not drop the lock

    WorkFolderLease second = WorkFolderLease::acquire(base.path());
    ASSERT_TRUE(second.valid());
    EXPECT_TRUE(second.isPrivate());
    EXPECT_NE(second.path(), first.path());
    // The lease path ends in '/', so its parent_path is the private folder itself, and the parent
    // of that is base.
    EXPECT_EQ(fs::path(second.path()).parent_path().parent_path(), base.path());
    // rfind with position 0 returns 0 only when the name starts with "ic_temp-".
    EXPECT_EQ(fs::path(second.path()).parent_path().filename().string().rfind("ic_temp-", 0), 0u);
    EXPECT_EQ(modeOf(fs::path(second.path()).parent_path()), 0700u);

    touch(fs::path(first.path()) / "mine.bmp");
    // Clearing the second lease's folder must not touch the first lease's folder.
    ClearWorkFolder(second.path());
    EXPECT_TRUE(fs::exists(fs::path(first.path()) / "mine.bmp")) << "the second instance cleared the first's folder";

    const fs::path privateDir = fs::path(second.path()).parent_path();
    second.release();
    // release removes the private folder because it is empty at this point.
    EXPECT_FALSE(fs::exists(privateDir)) << "an empty private folder goes with its lease";

    first.release();
    WorkFolderLease third = WorkFolderLease::acquire(base.path());
    EXPECT_FALSE(third.isPrivate()) << "ic_temp is free again once its holder is gone";
}

// Each prepared ic_temp is unsafe to use: a link, a folder with group or other access, a plain
// file, or a dangling link. acquire must go private in every case without touching what the link
// points to.
TEST(WorkFolderLease, RefusesIcTempThatIsNotASafeFolderOfOurs) {
    struct Case {
        const char* name;
        void (*prepare)(const fs::path& base);
    };
    const Case cases[] = {
        {"symlink to a folder", [](const fs::path& b) {
             fs::create_directory(b / "elsewhere");
             fs::permissions(b / "elsewhere", fs::perms::owner_all, fs::perm_options::replace);
             touch(b / "elsewhere" / "precious.txt");
             fs::create_directory_symlink(b / "elsewhere", b / "ic_temp");
         }},
        {"mode 0755", [](const fs::path& b) {
             fs::create_directory(b / "ic_temp");
             fs::permissions(b / "ic_temp", fs::perms(0755), fs::perm_options::replace);
         }},
        {"mode 0777", [](const fs::path& b) {
             fs::create_directory(b / "ic_temp");
             fs::permissions(b / "ic_temp", fs::perms(0777), fs::perm_options::replace);
         }},
        {"a plain file", [](const fs::path& b) { touch(b / "ic_temp"); }},
        {"dangling symlink", [](const fs::path& b) { fs::create_directory_symlink(b / "nowhere", b / "ic_temp"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir base;
        c.prepare(base.path());
        WorkFolderLease lease = WorkFolderLease::acquire(base.path());
        ASSERT_TRUE(lease.valid());
        EXPECT_TRUE(lease.isPrivate());
        EXPECT_NE(lease.path(), (base / "ic_temp").string() + "/");
        // Following the dangling link when creating the folder would create base/nowhere.
        EXPECT_FALSE(fs::exists(base / "nowhere")) << "a dangling link must not be brought to life";
        // Only the "symlink to a folder" case creates `elsewhere`.
        if (fs::exists(base / "elsewhere")) {
            EXPECT_TRUE(fs::exists(base / "elsewhere" / "precious.txt"));
        }
    }
}

TEST(WorkFolderLease, RefusesIcTempOwnedBySomebodyElse) {
    // Changing a file's owner needs root, so other users skip the test.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
    TempDir base;
    fs::create_directory(base / "ic_temp");
    fs::permissions(base / "ic_temp", fs::perms::owner_all, fs::perm_options::replace);
    // Hands ic_temp to another uid while keeping mode 0700, so ownership alone must send acquire
    // to a private folder.
    ASSERT_EQ(::chown((base / "ic_temp").c_str(), 65534, 65534), 0);
    WorkFolderLease lease = WorkFolderLease::acquire(base.path());
    EXPECT_TRUE(lease.isPrivate());
}

TEST(WorkFolderLease, UnusableBaseGivesAPathWhereNothingCanBeWritten) {
    // The base under /proc cannot be created. The lease is invalid, but its path still ends in '/'
    // and does not exist, so later writes there fail.
    WorkFolderLease lease = WorkFolderLease::acquire("/proc/self/definitely-not-here");
    EXPECT_FALSE(lease.valid());
    EXPECT_EQ(lease.path().back(), '/');
    EXPECT_FALSE(fs::exists(lease.path()));
}

// Plain, hidden and read-only files and both links must go, while the links' targets and the
// sub-folder's contents stay.
TEST(ClearWorkFolder, DeletesFilesKeepsSubFoldersAndNeverFollowsLinks) {
    TempDir base;
    const fs::path folder = base / "ic_temp";
    const fs::path outside = base / "outside";
    fs::create_directories(folder / "sub");
    fs::create_directories(outside / "dir");
    touch(folder / "eitemp.bmp");
    touch(folder / "ic0_1.ico");
    touch(folder / ".hidden");
    touch(folder / "readonly.ico");
    // The file is made read-only; the test still expects it removed, since removing an entry
    // depends on the folder's permissions rather than the file's.
    fs::permissions(folder / "readonly.ico", fs::perms::owner_read, fs::perm_options::replace);
    touch(folder / "sub" / "kept.ico");
    touch(outside / "target.txt");
    touch(outside / "dir" / "inner.txt");
    fs::create_symlink(outside / "target.txt", folder / "link_to_file");
    fs::create_directory_symlink(outside / "dir", folder / "link_to_dir");

    ClearWorkFolder(folder.string() + "/");

    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
    // Only "sub" remains, which shows the links were removed as entries rather than followed.
    EXPECT_EQ(left, std::vector<std::string>{"sub"});
    EXPECT_TRUE(fs::exists(folder / "sub" / "kept.ico"));
    EXPECT_TRUE(fs::exists(outside / "target.txt"));
    EXPECT_TRUE(fs::exists(outside / "dir" / "inner.txt"));
}

TEST(ClearWorkFolder, LeavesAFolderPathThatIsALinkAndMissingFoldersAlone) {
    TempDir base;
    fs::create_directory(base / "real");
    touch(base / "real" / "keep.txt");
    fs::create_directory_symlink(base / "real", base / "ic_temp");
    // A folder path that is itself a link is left alone, with or without the trailing slash.
    ClearWorkFolder((base / "ic_temp").string() + "/");
    ClearWorkFolder((base / "ic_temp").string());
    EXPECT_TRUE(fs::exists(base / "real" / "keep.txt"));
    // A missing folder and an empty path must both return quietly, with nothing thrown.
    ClearWorkFolder((base / "missing").string() + "/");  // nothing to do, nothing thrown
    ClearWorkFolder("");
}

// Only real folders named ic_temp- plus six characters, and not held by a living lease, may be
// removed when acquire starts. Links inside them must not be followed.
TEST(WorkFolderLease, StartRemovesAbandonedPrivateFoldersOnly) {
    TempDir base;
    TempDir elsewhere;
    touch(elsewhere.path() / "keep.txt");

    // Left by an instance that crashed: files, a sub-folder and a link out.
    const fs::path abandoned = base.path() / "ic_temp-a1B2c3";
    fs::create_directories(abandoned / "sub");
    touch(abandoned / "eitemp.ico");
    touch(abandoned / "sub" / "deep.bmp");
    fs::create_symlink(elsewhere.path(), abandoned / "link");
    fs::create_symlink(elsewhere.path() / "keep.txt", abandoned / "file-link");

    // Not ours to remove: other names, and a link named like a private folder.
    fs::create_directories(base.path() / "ic_temp-abc");
    fs::create_directories(base.path() / "ic_temp-abc1234");
    fs::create_directories(base.path() / "other-a1B2c3");
    fs::create_directory_symlink(elsewhere.path(), base.path() / "ic_temp-zzzzzz");

    // A living instance's private folder (the shared one is held by `first`).
    WorkFolderLease first = WorkFolderLease::acquire(base.path());
    WorkFolderLease living = WorkFolderLease::acquire(base.path());
    ASSERT_TRUE(living.isPrivate());
    touch(fs::path(living.path()) / "in-use.ico");
    // The abandoned folder is already gone after the acquire calls just above.
    EXPECT_FALSE(fs::exists(abandoned));

    // Another acquire while `living` still holds its folder must leave that folder and its file in
    // place.
    WorkFolderLease third = WorkFolderLease::acquire(base.path());
    ASSERT_TRUE(third.valid());
    EXPECT_TRUE(fs::exists(fs::path(living.path()) / "in-use.ico"));
    EXPECT_TRUE(fs::exists(base.path() / "ic_temp-abc"));
    EXPECT_TRUE(fs::exists(base.path() / "ic_temp-abc1234"));
    EXPECT_TRUE(fs::exists(base.path() / "other-a1B2c3"));
    EXPECT_TRUE(fs::is_symlink(base.path() / "ic_temp-zzzzzz"));
    EXPECT_TRUE(fs::exists(elsewhere.path() / "keep.txt"));

    // Once its holder is gone (its files still there), the folder goes at the next start.
    const fs::path livingDir = fs::path(living.path()).parent_path();
    // release leaves the folder here because it still holds a file. The next acquire then removes
    // it as abandoned.
    living.release();
    ASSERT_TRUE(fs::exists(livingDir / "in-use.ico"));
    WorkFolderLease fourth = WorkFolderLease::acquire(base.path());
    EXPECT_FALSE(fs::exists(livingDir));
}
