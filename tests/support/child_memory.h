#pragma once
// The memory of child processes, for the benchmarks of the drawing children and
// programs.
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// The largest resident size, in MB, of the processes `work` starts, measured in a
// forked process of its own so that earlier work does not count; -1 when it cannot
// be measured.
inline double childPeakMegabytes(const std::function<void()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        work();
        rusage children{};
        ::getrusage(RUSAGE_CHILDREN, &children);
        const long kb = children.ru_maxrss;
        [[maybe_unused]] const ssize_t n = ::write(fds[1], &kb, sizeof kb);
        ::_exit(0);
    }
    ::close(fds[1]);
    long kb = -1024;
    if (pid < 0 || ::read(fds[0], &kb, sizeof kb) != static_cast<ssize_t>(sizeof kb)) kb = -1024;
    ::close(fds[0]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return static_cast<double>(kb) / 1024;
}

}  // namespace testsupport
