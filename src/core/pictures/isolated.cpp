/*
 * Runs a piece of work in a forked child whose address space is capped, and collects what it
 * reports. The child writes its report bytes to a pipe and exits with its code. The parent reads
 * the pipe until end of file or the deadline, kills the child on timeout, and reaps it. The report
 * is returned only when the output was complete and the child exited normally.
 */
#include "core/pictures/isolated.h"

#include <cerrno>
#include <chrono>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/address_space.h"
#include "core/file_io.h"

namespace gs {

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
        // The child may map `memoryBytes` more than the program it was forked from
        // (whose libraries, threads and heap it shares).
        limitAddressSpace(memoryBytes);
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
    // One deadline covers the whole read, so a child that writes a few bytes at a time still stops
    // after `seconds`.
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
        // End of file means the child's write end is closed, normally when it exits, so the whole
        // report has arrived.
        if (n == 0) {
            complete = true;
            break;
        }
        report.bytes.insert(report.bytes.end(), buf, buf + n);
    }
    ::close(fds[0]);
    // On a timeout or a failed read the child may still be running, so it is killed before it is
    // reaped.
    if (!complete) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal, including one that crashed, yields nothing even if its bytes
    // arrived.
    if (!complete || !WIFEXITED(status)) return std::nullopt;
    report.code = WEXITSTATUS(status);
    return report;
}

}  // namespace gs
