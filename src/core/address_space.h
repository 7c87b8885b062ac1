#pragma once
// A limit on the address space a process may map beyond what it has mapped now: the
// drawing children (pictures/isolated) and the SVG drawing program set it on
// themselves before they touch untrusted data. Header only, and plain system calls
// only: it runs in a child forked from a threaded program, where nothing may
// allocate, and in the drawing program, which links nothing of the core.
#include <cstdint>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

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

// Bytes of address space the process has mapped now, from /proc/self/statm; 0 when
// unknown.
inline uint64_t mappedBytes() {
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

// The process may map `more` bytes beyond what it has mapped now; past that an
// allocation fails. Sanitizer builds go without; so does a process that cannot tell
// what it has mapped.
inline void limitAddressSpace([[maybe_unused]] uint64_t more) {
#ifndef GS_SANITIZER_RESERVES_ADDRESS_SPACE
    const uint64_t mapped = mappedBytes();
    if (mapped == 0) return;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(mapped + more);
    ::setrlimit(RLIMIT_AS, &limit);
#endif
}

}  // namespace gs
