#include "core/workfolder/work_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

namespace gs {

namespace {

std::string withoutTrailingSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// Opens `dir` without following a symbolic link and keeps it only when it is a
// folder of ours that nobody else can write to. `created` says we made it a moment
// ago, so its mode is set to 0700 whatever the umask made of it.
int openOwnFolder(const std::string& dir, bool created) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    if (ok && created && (st.st_mode & 07777) != 0700) {
        ok = ::fchmod(fd, 0700) == 0;
        st.st_mode = (st.st_mode & ~07777u) | 0700;
    }
    if (!ok || (st.st_mode & 07777) != 0700) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool lockFolder(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

constexpr char kPrivatePrefix[] = "ic_temp-";
constexpr size_t kPrivateSuffixLength = 6;  // what mkdtemp puts in place of XXXXXX
constexpr int kMaxRemovedDepth = 16;        // deeper folders in an abandoned folder are left

bool isPrivateFolderName(const std::string& name) {
    const size_t prefix = sizeof kPrivatePrefix - 1;
    if (name.size() != prefix + kPrivateSuffixLength || name.compare(0, prefix, kPrivatePrefix) != 0) return false;
    for (size_t i = prefix; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

std::vector<std::string> entryNames(DIR* d) {
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    return names;
}

// Removes everything in the open folder `fd` (which it closes). A symbolic link is
// removed itself and never followed; sub-folders are opened without following links.
void removeContents(int fd, int depth) {
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    for (const std::string& name : entryNames(d)) {
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (depth >= kMaxRemovedDepth) continue;
            const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) continue;
            removeContents(sub, depth + 1);
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(fd, name.c_str(), 0);
        }
    }
    ::closedir(d);
}

}  // namespace

std::filesystem::path tempPath() {
    const char* env = std::getenv("TMPDIR");
    if (env && *env) {
        std::error_code ec;
        std::filesystem::path p = std::filesystem::absolute(env, ec);
        if (!ec && std::filesystem::is_directory(p, ec)) return p;
    }
    return "/tmp";
}

WorkFolderLease::~WorkFolderLease() { release(); }

WorkFolderLease::WorkFolderLease(WorkFolderLease&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      private_(std::exchange(other.private_, false)) {}

WorkFolderLease& WorkFolderLease::operator=(WorkFolderLease&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        private_ = std::exchange(other.private_, false);
    }
    return *this;
}

void RemoveAbandonedWorkFolders(const std::filesystem::path& base) {
    const int baseFd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0) return;
    DIR* d = ::fdopendir(baseFd);
    if (!d) {
        ::close(baseFd);
        return;
    }
    for (const std::string& name : entryNames(d)) {
        if (!isPrivateFolderName(name)) continue;
        const int fd = ::openat(baseFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;  // not a folder, or a link
        struct stat st {};
        // Only our own folders, and only when no living instance holds the lock.
        if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || !lockFolder(fd)) {
            ::close(fd);
            continue;
        }
        const int contents = ::dup(fd);
        if (contents >= 0) removeContents(contents, 0);
        ::unlinkat(baseFd, name.c_str(), AT_REMOVEDIR);
        ::close(fd);  // the lock goes with it
    }
    ::closedir(d);
}

WorkFolderLease WorkFolderLease::acquire(const std::filesystem::path& base) {
    const std::string baseDir = withoutTrailingSlash(base.string());
    RemoveAbandonedWorkFolders(base);
    WorkFolderLease lease;

    // The shared folder, when it is safe and free.
    const std::string shared = baseDir + "/ic_temp";
    const bool created = ::mkdir(shared.c_str(), 0700) == 0;
    int fd = openOwnFolder(shared, created);
    if (fd >= 0 && lockFolder(fd)) {
        lease.path_ = shared + "/";
        lease.fd_ = fd;
        return lease;
    }
    if (fd >= 0) ::close(fd);

    // A private folder: mkdtemp makes it with mode 0700 under a name nobody knew.
    // Another instance starting at this moment may take a new folder for abandoned
    // before it is locked and remove it; then a fresh one is made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string tmpl = baseDir + "/" + kPrivatePrefix + std::string(kPrivateSuffixLength, 'X');
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) break;
        const std::string dir(buf.data());
        fd = openOwnFolder(dir, true);
        struct stat st {};
        if (fd >= 0 && lockFolder(fd) && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            lease.path_ = dir + "/";
            lease.fd_ = fd;
            lease.private_ = true;
            return lease;
        }
        if (fd >= 0) ::close(fd);
        ::rmdir(dir.c_str());
    }

    // Nothing usable: a path below a device file, where no file can ever be made,
    // rather than one that somebody else could prepare for us.
    lease.path_ = "/dev/null/ic_temp/";
    return lease;
}

void WorkFolderLease::release() {
    if (fd_ < 0) return;
    if (private_) ::rmdir(withoutTrailingSlash(path_).c_str());  // fails, harmlessly, unless empty
    ::close(fd_);  // closing the last descriptor drops the lock
    fd_ = -1;
}

void ClearWorkFolder(const std::string& folder) {
    const std::string dir = withoutTrailingSlash(folder);
    if (dir.empty()) return;
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    // Read the names first, then delete, so the listing is never read while it changes.
    for (const std::string& name : entryNames(d)) {
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) continue;  // sub-folders stay
        ::unlinkat(fd, name.c_str(), 0);    // a link goes itself; its target is never touched
    }
    ::closedir(d);  // closes fd too
}

}  // namespace gs
