#include "core/file_io.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/limits.h"

namespace gs {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinkHops = 40;        // as the kernel's own limit when it follows links
constexpr int kTempNameAttempts = 100;  // a clash with an existing name is tried again

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd() { if (fd >= 0) ::close(fd); }
};

fs::path folderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// The file `path` names once symbolic links are followed, so that a save writes through
// a link instead of replacing it. A missing file (or a dangling link's target) is named
// as it would be created. std::nullopt (errno ELOOP) for a loop of links.
std::optional<fs::path> followLinks(fs::path path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::error_code ec;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) return path;
        path = target.is_absolute() ? target : folderOf(path) / target;
    }
    errno = ELOOP;
    return std::nullopt;
}

// A short temporary name of fixed length in `folder`: ".gs" and six random letters or
// digits, so that any target name that fits its folder also leaves room for it.
fs::path temporaryName(const fs::path& folder) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    std::string name = ".gs";
    for (int i = 0; i < 6; ++i) name += kChars[random() % (sizeof kChars - 1)];
    return folder / name;
}

bool isTemporaryName(const char* name) {
    if (std::strncmp(name, ".gs", 3) != 0 || std::strlen(name) != 9) return false;
    for (const char* c = name + 3; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c))) return false;
    return true;
}

// Removes the temporary files that writers killed in `folder` left behind. Every
// pending file is locked while it has a name, so a temporary file of ours that nobody
// holds locked is abandoned; one that is still being written is left alone. Each
// folder is swept once per process, before its first write.
void removeAbandonedTemporaries(const fs::path& folder) {
    static std::mutex mutex;
    static std::set<fs::path> swept;
    {
        std::lock_guard lock(mutex);
        if (!swept.insert(fs::absolute(folder)).second) return;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name)) continue;
        Fd file{::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
        struct stat held {}, named {};
        if (file.fd < 0 || ::fstat(file.fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid())
            continue;
        if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) continue;  // still being written
        // The name may have been taken over since it was opened: remove only what is locked.
        if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev)
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// The file being written in a folder. Where the file system offers unnamed files
// (O_TMPFILE) it has no name until `linkTo` gives it one, so a program killed while
// writing leaves nothing behind; elsewhere it is a temporary file with a short name,
// removed again unless `linkTo` or `replace` took it over. The file stays open and
// locked until then, so that a temporary name a killed writer left behind can be told
// from one still in use (see removeAbandonedTemporaries).
class PendingFile {
public:
    explicit PendingFile(const fs::path& folder) : folder_(folder) {}
    ~PendingFile() {
        if (!named_.empty()) ::unlink(named_.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Opens the file with `mode` (the umask applies). False with errno set on failure.
    bool open(mode_t mode) {
        removeAbandonedTemporaries(folder_);
#ifdef O_TMPFILE
        fd_.fd = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_.fd >= 0) return ::flock(fd_.fd, LOCK_EX) == 0;
        // Refused where the file system or the kernel has no unnamed files; a folder
        // that is missing or not writable fails the named way too, with its reason.
#endif
        for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
            const fs::path name = temporaryName(folder_);
            fd_.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd_.fd >= 0) {
                named_ = name;
                return ::flock(fd_.fd, LOCK_EX) == 0;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    int fd() const { return fd_.fd; }

    // Writes `bytes` and syncs them when `sync` is set. False with errno set on failure.
    // The file stays open (and locked) until the pending file goes.
    bool finish(std::span<const uint8_t> bytes, bool sync) {
        return writeAll(fd_.fd, bytes) && (!sync || ::fsync(fd_.fd) == 0);
    }

    // Gives the complete file the name `name`, which must not exist. False with errno
    // set (EEXIST when the name is taken); the file is then still pending.
    bool linkTo(const fs::path& name) {
        if (named_.empty()) {
            const std::string self = "/proc/self/fd/" + std::to_string(fd_.fd);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
            if (errno != ENOENT) return false;
            // Without /proc, the descriptor itself (which needs a capability).
            return ::linkat(fd_.fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
        }
        if (::renameat2(AT_FDCWD, named_.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
            named_.clear();
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS) return false;
        // A file system without the no-replace rename: a hard link cannot replace either.
        if (::link(named_.c_str(), name.c_str()) != 0) return false;
        ::unlink(named_.c_str());
        named_.clear();
        return true;
    }

    // Renames the complete file over `target` at once, giving it a temporary name first
    // when it has none. False with errno set.
    bool replace(const fs::path& target) {
        if (named_.empty()) {
            for (int attempt = 0;; ++attempt) {
                const fs::path name = temporaryName(folder_);
                if (linkTo(name)) {
                    named_ = name;
                    break;
                }
                if (errno != EEXIST || attempt + 1 == kTempNameAttempts) return false;
            }
        }
        if (::rename(named_.c_str(), target.c_str()) != 0) return false;
        named_.clear();
        return true;
    }

private:
    fs::path folder_;
    Fd fd_;
    fs::path named_;  // the temporary name while the file has one
};

// Syncs a folder, so that a rename in it survives a power cut. Failures are ignored:
// the rename itself has been done.
void syncFolder(const fs::path& folder) {
    Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

Result<std::vector<uint8_t>> readFileBytes(const std::filesystem::path& path) {
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) return systemFailure(Fault::CannotOpen, path, errno);
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return systemFailure(Fault::CannotOpen, path, errno);
    if (!S_ISREG(st.st_mode)) return Failure(Fault::CannotOpen, Format::Unknown, path).withCause(Cause::NotRegularFile);
    if (static_cast<uint64_t>(st.st_size) > limits::kMaxInputFileBytes)
        return Failure(Fault::CannotOpen, Format::Unknown, path).withCause(Cause::TooLarge);
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(f.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return systemFailure(Fault::CannotOpen, path, errno);
        if (n == 0) break;  // the file shrank while we read it
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

Status writeFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    const auto real = followLinks(path);
    if (!real) return systemFailure(Fault::CannotReplace, path, errno);
    const fs::path folder = folderOf(*real);
    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat old {};
    const bool replacing = ::stat(real->c_str(), &old) == 0;
    // A device, pipe or socket is never renamed over: writing "to /dev/null" as root
    // would otherwise put a regular file in the place of the device.
    if (replacing && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode))
        return Failure(Fault::CannotReplace, Format::Unknown, path).withCause(Cause::NotRegularFile);
    PendingFile file(folder);
    if (!file.open(0666)) return systemFailure(Fault::CannotCreateIn, folder, errno);
    ::fchmod(file.fd(), replacing ? old.st_mode & 07777 : 0666 & ~currentUmask());
    if (!file.finish(bytes, true)) return systemFailure(Fault::CannotWrite, path, errno);
    if (!file.replace(*real)) return systemFailure(Fault::CannotReplace, path, errno);
    syncFolder(folder);
    return {};
}

Status createFileWhole(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    PendingFile file(folderOf(path));
    if (!file.open(0644) || !file.finish(bytes, false) || !file.linkTo(path))
        return systemFailure(Fault::CannotCreate, path, errno);
    return {};
}

Status replaceScratchFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    PendingFile file(folderOf(path));
    if (!file.open(0644)) return systemFailure(Fault::CannotCreate, path, errno);
    if (!file.finish(bytes, false) || !file.replace(path)) return systemFailure(Fault::CannotWrite, path, errno);
    return {};
}

Status copyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to) {
    const auto bytes = readFileBytes(from);
    if (!bytes) return bytes.failure().as(Fault::CannotRead, Format::Unknown, from);
    return writeFileAtomic(to, *bytes);
}

}  // namespace gs
