#pragma once
// A bounded little-endian reader over bytes held in memory. Every read is checked
// against the end of the data; offsets and sizes are handled in 64-bit arithmetic,
// so a field read from a file can never move a read outside the buffer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace gs {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    size_t size() const { return data_.size(); }
    std::span<const uint8_t> bytes() const { return data_; }

    // True when [offset, offset + length) lies wholly inside the data.
    bool contains(uint64_t offset, uint64_t length) const {
        return offset <= data_.size() && length <= data_.size() - offset;
    }

    // Reads at an absolute offset; std::nullopt when the value does not fit.
    std::optional<uint8_t> u8(uint64_t off) const {
        if (!contains(off, 1)) return std::nullopt;
        return data_[off];
    }
    std::optional<uint16_t> u16(uint64_t off) const {
        if (!contains(off, 2)) return std::nullopt;
        return static_cast<uint16_t>(data_[off] | (data_[off + 1] << 8));
    }
    std::optional<uint32_t> u32(uint64_t off) const {
        if (!contains(off, 4)) return std::nullopt;
        return static_cast<uint32_t>(data_[off]) | (static_cast<uint32_t>(data_[off + 1]) << 8) |
               (static_cast<uint32_t>(data_[off + 2]) << 16) | (static_cast<uint32_t>(data_[off + 3]) << 24);
    }
    std::optional<int32_t> s32(uint64_t off) const {
        auto v = u32(off);
        if (!v) return std::nullopt;
        return static_cast<int32_t>(*v);
    }

    // A view of [offset, offset + length), or std::nullopt when it runs outside.
    std::optional<std::span<const uint8_t>> sub(uint64_t off, uint64_t length) const {
        if (!contains(off, length)) return std::nullopt;
        return data_.subspan(static_cast<size_t>(off), static_cast<size_t>(length));
    }
    std::optional<ByteReader> reader(uint64_t off, uint64_t length) const {
        auto s = sub(off, length);
        if (!s) return std::nullopt;
        return ByteReader(*s);
    }

private:
    std::span<const uint8_t> data_;
};

// Checked multiplication for sizes that come from files: false on overflow.
inline bool checkedMul(uint64_t a, uint64_t b, uint64_t& out) {
    return !__builtin_mul_overflow(a, b, &out);
}

}  // namespace gs
