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

WorkFolderLease WorkFolderLease::acquire(const std::filesystem::path& base) {
    const std::string baseDir = withoutTrailingSlash(base.string());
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
    std::string tmpl = baseDir + "/ic_temp-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) {
        const std::string dir(buf.data());
        fd = openOwnFolder(dir, true);
        if (fd >= 0 && lockFolder(fd)) {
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
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) continue;  // sub-folders stay
        ::unlinkat(fd, name.c_str(), 0);    // a link goes itself; its target is never touched
    }
    ::closedir(d);  // closes fd too
}

}  // namespace gs
