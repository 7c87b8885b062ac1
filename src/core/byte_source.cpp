/*
 * Serves byte ranges either from a span held in memory or from a regular file opened read-only.
 * MemorySource answers with subspans of its own bytes. FileSource answers ranges inside one block
 * from a cache of 16 blocks of 4096 bytes, filled on demand through the pread loop in readAt, and
 * ranges crossing blocks through read() into a scratch buffer. Both kinds check ranges with
 * contains() first. A FileSource's failure string is shared by every path: once readAt sets it,
 * every later view and read of that source answers nothing.
 */
#include "core/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_io.h"
#include "core/limits.h"

namespace gs {

namespace {

constexpr const char* kShrank = "The file became shorter while it was read.";

}  // namespace

std::optional<std::span<const uint8_t>> MemorySource::view(uint64_t offset, uint64_t length) {
    if (!contains(offset, length)) return std::nullopt;
    // The casts keep every value, because contains() has already bounded offset and length by the
    // span's own size.
    return bytes_.subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
}

bool MemorySource::read(uint64_t offset, std::span<uint8_t> out) {
    // Going through view() gives read() the same range check; an empty `out` copies nothing and
    // succeeds whenever offset is at most size().
    const auto bytes = view(offset, out.size());
    if (!bytes) return false;
    std::copy(bytes->begin(), bytes->end(), out.begin());
    return true;
}

Result<std::unique_ptr<FileSource>> FileSource::open(const std::filesystem::path& path) {
    // O_CLOEXEC keeps the descriptor from passing to programs started through exec.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return systemFailure(Fault::CannotOpen, path, errno);
    struct stat st {};
    // Each failing step after a successful open goes through refuse, so the descriptor is closed
    // unless a FileSource takes ownership of it.
    const auto refuse = [&](Failure failure) {
        ::close(fd);
        return failure;
    };
    if (::fstat(fd, &st) != 0) return refuse(systemFailure(Fault::CannotOpen, path, errno));
    if (!S_ISREG(st.st_mode)) return refuse(Failure(Fault::CannotOpen, Format::Unknown, path).withCause(Cause::NotRegularFile));
    // The size taken here bounds every later contains() check; bytes appended to the file
    // afterwards are never read.
    if (static_cast<uint64_t>(st.st_size) > limits::kMaxInputFileBytes)
        return refuse(Failure(Fault::CannotOpen, Format::Unknown, path).withCause(Cause::TooLarge));
    // The constructor is private, so std::make_unique cannot reach it and plain new is used.
    return std::unique_ptr<FileSource>(new FileSource(fd, static_cast<uint64_t>(st.st_size)));
}

FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);
}

// Reads exactly `out.size()` bytes at `offset`, which lie inside the size the file had
// when it was opened. A file that ends earlier now, or a failing read, sets the failure.
bool FileSource::readAt(uint64_t offset, std::span<uint8_t> out) {
    // A failure is sticky: no further system call is made once one is recorded.
    if (!failure_.empty()) return false;
    size_t done = 0;
    while (done < out.size()) {
        // pread may return fewer bytes than asked and leaves the file position alone, so the loop
        // resumes at offset + done until `out` is full.
        const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        // A read interrupted by a signal is retried rather than taken as a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failure_ = std::strerror(errno);
            return false;
        }
        // Callers only ask for bytes inside the size taken at open, so end of file here means the
        // file has shrunk since then.
        if (n == 0) {
            failure_ = kShrank;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

const uint8_t* FileSource::block(uint64_t index) {
    if (blocks_.empty()) blocks_.resize(kBlocks);
    // One scan either finds the block or picks the least recently used slot; unused slots have
    // lastUse 0, so they are filled before any used block is evicted.
    Block* victim = &blocks_.front();
    for (Block& b : blocks_) {
        if (b.index == index) {
            b.lastUse = ++clock_;
            return b.bytes.data();
        }
        if (b.lastUse < victim->lastUse) victim = &b;
    }
    const uint64_t start = index * kBlockSize;
    // The last block may be short: for a file of 10000 bytes, block 2 starts at 8192 and holds
    // 1808 bytes.
    const uint64_t length = std::min<uint64_t>(kBlockSize, size_ - start);
    // The slot is marked empty before the read, so a failed read leaves no slot claiming this
    // index with partial bytes.
    victim->index = UINT64_MAX;
    if (!readAt(start, std::span<uint8_t>(victim->bytes.data(), static_cast<size_t>(length)))) return nullptr;
    victim->index = index;
    victim->lastUse = ++clock_;
    return victim->bytes.data();
}

std::optional<std::span<const uint8_t>> FileSource::view(uint64_t offset, uint64_t length) {
    if (!contains(offset, length) || !failure_.empty()) return std::nullopt;
    // A zero-length view returns an empty span without reading any block.
    if (length == 0) return std::span<const uint8_t>();
    const uint64_t first = offset / kBlockSize;
    // For offset 4090 and length 10, first is 0 and last is 1, so the range crosses a block
    // boundary and is gathered into scratch_.
    const uint64_t last = (offset + length - 1) / kBlockSize;
    if (first == last) {
        const uint8_t* b = block(first);
        if (!b) return std::nullopt;
        // The span points into the cache, so a later read that evicts this block overwrites it.
        return std::span<const uint8_t>(b + (offset - first * kBlockSize), static_cast<size_t>(length));
    }
    // scratch_ keeps the size of the largest crossing view asked for, and each crossing view
    // replaces the previous one.
    scratch_.resize(static_cast<size_t>(length));
    if (!read(offset, scratch_)) return std::nullopt;
    return std::span<const uint8_t>(scratch_);
}

bool FileSource::read(uint64_t offset, std::span<uint8_t> out) {
    if (!contains(offset, out.size()) || !failure_.empty()) return false;
    // Reads larger than a block skip the cache entirely.
    if (out.size() > kBlockSize) return readAt(offset, out);
    // A small read, which may straddle a block boundary: through the cached blocks.
    size_t done = 0;
    while (done < out.size()) {
        const uint64_t at = offset + done;
        const uint64_t index = at / kBlockSize;
        const uint8_t* b = block(index);
        if (!b) return false;
        const size_t in = static_cast<size_t>(at - index * kBlockSize);
        // Each copy stops at the end of `out` or the end of the block: offset 4090 with 10 bytes
        // copies 6 bytes from block 0, then 4 bytes from block 1.
        const size_t n = std::min(out.size() - done, static_cast<size_t>(kBlockSize) - in);
        std::memcpy(out.data() + done, b + in, n);
        done += n;
    }
    return true;
}

}  // namespace gs
