#pragma once
// Bytes read on demand, from memory or from a file. The parsers walk a source through
// bounded reads of the structures they need, so a large library is never read whole:
// only its headers, its directories and the images that are wanted. A file is read
// with pread at positions checked against the size it had when it was opened; when it
// no longer holds the bytes (it shrank meanwhile) or the system fails to read them, the
// read answers nothing and the source remembers why (see failure()).
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "core/result.h"

namespace gs {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    uint64_t size() const { return size_; }
    bool contains(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }

    // The bytes [offset, offset + length), valid until the next read from this source;
    // std::nullopt when they do not lie wholly inside it or cannot be read.
    virtual std::optional<std::span<const uint8_t>> view(uint64_t offset, uint64_t length) = 0;
    // Copies the bytes [offset, offset + out.size()) into `out`; false as view().
    virtual bool read(uint64_t offset, std::span<uint8_t> out) = 0;

    // A bounded reader over [offset, offset + length), valid as view() is.
    std::optional<ByteReader> reader(uint64_t offset, uint64_t length) {
        const auto bytes = view(offset, length);
        if (!bytes) return std::nullopt;
        return ByteReader(*bytes);
    }
    std::optional<uint16_t> u16(uint64_t offset) {
        const auto r = reader(offset, 2);
        return r ? r->u16(0) : std::nullopt;
    }
    std::optional<uint32_t> u32(uint64_t offset) {
        const auto r = reader(offset, 4);
        return r ? r->u32(0) : std::nullopt;
    }

    // Why a read inside the source's size failed ("The file became shorter while it
    // was read."); empty while every such read succeeded. Once set, it stays, and every
    // later read fails too, so a walk over a damaged source ends at once.
    const std::string& failure() const { return failure_; }

protected:
    explicit ByteSource(uint64_t size) : size_(size) {}
    uint64_t size_ = 0;
    std::string failure_;
};

// Bytes held in memory; views point into them.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : ByteSource(bytes.size()), bytes_(bytes) {}
    std::optional<std::span<const uint8_t>> view(uint64_t offset, uint64_t length) override;
    bool read(uint64_t offset, std::span<uint8_t> out) override;
    std::span<const uint8_t> bytes() const { return bytes_; }

private:
    std::span<const uint8_t> bytes_;
};

// A regular file opened for reading only. Small reads go through a few cached blocks,
// so a walk over a directory costs few system calls; larger reads go straight to the
// caller. Memory held: the blocks and the largest view asked for.
class FileSource final : public ByteSource {
public:
    // The file at `path`, or the reason it cannot be read as readFileBytes gives it: it
    // cannot be opened, is not a regular file or is larger than the inputs we accept.
    static Result<std::unique_ptr<FileSource>> open(const std::filesystem::path& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::optional<std::span<const uint8_t>> view(uint64_t offset, uint64_t length) override;
    bool read(uint64_t offset, std::span<uint8_t> out) override;

    static constexpr uint64_t kBlockSize = 4096;
    static constexpr size_t kBlocks = 16;

private:
    FileSource(int fd, uint64_t size) : ByteSource(size), fd_(fd) {}
    bool readAt(uint64_t offset, std::span<uint8_t> out);
    const uint8_t* block(uint64_t index);  // the cached block `index`, read when missing

    struct Block {
        uint64_t index = UINT64_MAX;
        uint64_t lastUse = 0;
        std::array<uint8_t, kBlockSize> bytes{};
    };
    int fd_ = -1;
    std::vector<Block> blocks_;
    uint64_t clock_ = 0;
    std::vector<uint8_t> scratch_;
};

}  // namespace gs
