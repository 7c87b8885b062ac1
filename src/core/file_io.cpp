#include "core/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/limits.h"

namespace gs {

namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd() { if (fd >= 0) ::close(fd); }
};

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

std::optional<std::vector<uint8_t>> readFileBytes(const std::filesystem::path& path) {
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (static_cast<uint64_t>(st.st_size) > limits::kMaxInputFileBytes) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(f.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;  // the file shrank while we read it
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

bool writeFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* error) {
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string tmpl = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    Fd f{::mkstemp(tmpl.data())};
    if (f.fd < 0) {
        setError(error, "Cannot create a file in " + folder.string() + ": " + std::strerror(errno));
        return false;
    }
    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        ::fchmod(f.fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(f.fd, 0666 & ~mask);
    }
    const bool ok = writeAll(f.fd, bytes) && ::fsync(f.fd) == 0;
    const int writeErrno = errno;
    ::close(f.fd);
    f.fd = -1;
    if (!ok) {
        ::unlink(tmpl.c_str());
        setError(error, "Cannot write " + path.string() + ": " + std::strerror(writeErrno));
        return false;
    }
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        const int renameErrno = errno;
        ::unlink(tmpl.c_str());
        setError(error, "Cannot replace " + path.string() + ": " + std::strerror(renameErrno));
        return false;
    }
    return true;
}

bool copyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    auto bytes = readFileBytes(from);
    if (!bytes) {
        setError(error, "Cannot read " + from.string());
        return false;
    }
    return writeFileAtomic(to, *bytes, error);
}

}  // namespace gs
