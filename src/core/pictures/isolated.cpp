#include "core/pictures/isolated.h"

#include <cerrno>
#include <chrono>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/file_io.h"

// AddressSanitizer and its kin reserve terabytes of address space at start and map
// more as they go: a limit on the address space would stop sound work too.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GS_SANITIZER_RESERVES_ADDRESS_SPACE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define GS_SANITIZER_RESERVES_ADDRESS_SPACE 1
#endif
#endif

namespace gs {

namespace {

#ifndef GS_SANITIZER_RESERVES_ADDRESS_SPACE
// Bytes of address space the process has mapped now, from /proc/self/statm; 0 when
// unknown. Plain system calls: this runs in a child forked from a threaded program.
uint64_t mappedBytes() {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[64];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    uint64_t pages = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) pages = pages * 10 + static_cast<uint64_t>(text[i] - '0');
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pageSize > 0 ? pages * static_cast<uint64_t>(pageSize) : 0;
}
#endif

// The child may map `bytes` more than the program it was forked from (whose
// libraries, threads and heap it shares); past that an allocation fails and so does
// the work. Sanitizer builds go without.
void limitChildMemory([[maybe_unused]] uint64_t bytes) {
#ifndef GS_SANITIZER_RESERVES_ADDRESS_SPACE
    const uint64_t mapped = mappedBytes();
    if (mapped == 0) return;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(mapped + bytes);
    ::setrlimit(RLIMIT_AS, &limit);
#endif
}

}  // namespace

std::optional<ChildReport> runIsolated(const std::function<ChildReport()>& work, int seconds, uint64_t memoryBytes) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        limitChildMemory(memoryBytes);
        int code = kChildFailed;
        try {
            const ChildReport r = work();
            if (writeAll(fds[1], r.bytes)) code = r.code;
        } catch (...) {
        }
        ::_exit(code);  // no destructors or exit handlers of the parent's state
    }
    ::close(fds[1]);
    ChildReport report;
    bool complete = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        uint8_t buf[65536];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        if (n == 0) {
            complete = true;
            break;
        }
        report.bytes.insert(report.bytes.end(), buf, buf + n);
    }
    ::close(fds[0]);
    if (!complete) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(status)) return std::nullopt;
    report.code = WEXITSTATUS(status);
    return report;
}

}  // namespace gs
