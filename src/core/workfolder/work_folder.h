#pragma once
// The working folder: the one place where every intermediate result lives as a file.
//
// It is "ic_temp" under the user's temporary path ($TMPDIR, else /tmp). Because that
// path is shared with every other user and program, the folder is taken only when it
// is a real folder (not a symbolic link) that the user owns with mode 0700; it is
// created so when absent. A running instance holds an advisory lock (flock) on the
// folder itself for its whole life, so a second instance never empties the first
// one's files: when ic_temp is refused or locked, an instance makes a private folder
// "ic_temp-XXXXXX" beside it instead. The lock sits on the folder, not on a file in
// it, so emptying the folder can never remove it.
#include <filesystem>
#include <string>

namespace gs {

// The user's temporary path: $TMPDIR when it names an existing folder, else /tmp.
std::filesystem::path tempPath();

// A working folder held for the life of this object.
class WorkFolderLease {
public:
    WorkFolderLease() = default;
    ~WorkFolderLease();
    WorkFolderLease(WorkFolderLease&& other) noexcept;
    WorkFolderLease& operator=(WorkFolderLease&& other) noexcept;
    WorkFolderLease(const WorkFolderLease&) = delete;
    WorkFolderLease& operator=(const WorkFolderLease&) = delete;

    // Takes <base>/ic_temp or, when that is refused or held by another instance, a
    // new private folder in `base`. Never throws; when even the private folder
    // cannot be made, the lease is not valid and path() names a folder that does
    // not exist, so the commands that use it fail with their own messages.
    static WorkFolderLease acquire(const std::filesystem::path& base = tempPath());

    // Full path of the folder, ending in '/'.
    const std::string& path() const { return path_; }
    bool valid() const { return fd_ >= 0; }
    // True when this is a private folder rather than the shared ic_temp.
    bool isPrivate() const { return private_; }

    // Lets the folder go: the lock is released; a private folder is removed when it
    // is empty (nobody would ever use it again).
    void release();

private:
    std::string path_;
    int fd_ = -1;
    bool private_ = false;
};

// Removes the private folders ("ic_temp-" and six letters or digits) in `base` that
// instances which ended without cleaning up left behind: only real folders (never a
// link) that the user owns and whose lock no running instance holds, with all they
// hold. `acquire` calls it first.
void RemoveAbandonedWorkFolders(const std::filesystem::path& base = tempPath());

// Deletes every file directly in `folder` (a path, with or without the trailing
// '/'). Sub-folders and what they hold stay; a symbolic link is removed itself and
// never followed; a folder path that is itself a symbolic link is left alone.
// Entries that cannot be deleted are skipped silently.
void ClearWorkFolder(const std::string& folder);

}  // namespace gs
