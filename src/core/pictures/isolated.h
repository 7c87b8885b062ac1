#pragma once
// Running old library code on hostile data in a child process.
//
// Whatever the data makes the code do (crash, loop, work for minutes, ask for
// gigabytes) stays in the child: it is stopped at a deadline, and its address space
// may grow by a given number of bytes at most over what the program it was forked
// from had mapped. Sanitizer builds, which reserve terabytes of address space at
// start, go without that limit and rely on the library's own budget.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace gs {

// How the child ended: its exit code and the bytes it wrote.
struct ChildReport {
    int code = 1;
    std::vector<uint8_t> bytes;
};
inline constexpr int kChildDone = 0;
inline constexpr int kChildFailed = 1;  // also when `work` throws or its report cannot be sent

// Runs `work` in a child process that may map `memoryBytes` more than this process,
// and gives back its report. std::nullopt when the child could not start, crashed,
// was stopped after `seconds`, or its report was cut short.
std::optional<ChildReport> runIsolated(const std::function<ChildReport()>& work, int seconds, uint64_t memoryBytes);

}  // namespace gs
