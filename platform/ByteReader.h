// Bounds-checked little-endian reads over bytes taken from a disk. Every accessor fails
// (returns nullopt) instead of reading outside the span, so parsers never trust an offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::byte> bytes) : bytes_(bytes) {}
    ByteReader(const void* data, size_t size) : bytes_(static_cast<const std::byte*>(data), size) {}

    size_t size() const { return bytes_.size(); }
    std::span<const std::byte> bytes() const { return bytes_; }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes_.data()); }

    bool has(size_t offset, size_t length) const
    {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }

    std::optional<uint8_t> u8(size_t offset) const { return le<uint8_t>(offset); }
    std::optional<uint16_t> u16le(size_t offset) const { return le<uint16_t>(offset); }
    std::optional<uint32_t> u32le(size_t offset) const { return le<uint32_t>(offset); }
    std::optional<uint64_t> u64le(size_t offset) const { return le<uint64_t>(offset); }

    // A sub-range, or nullopt when it does not lie inside this one.
    std::optional<ByteReader> sub(size_t offset, size_t length) const
    {
        if (!has(offset, length))
            return std::nullopt;
        return ByteReader(bytes_.subspan(offset, length));
    }

private:
    template <class T>
    std::optional<T> le(size_t offset) const
    {
        if (!has(offset, sizeof(T)))
            return std::nullopt;
        T value = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<T>(static_cast<T>(bytes_[offset + i]) << (8 * i));
        return value;
    }

    std::span<const std::byte> bytes_;
};

// Unchecked little-endian loads for buffers whose size the caller has already checked.
inline uint16_t loadU16le(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t loadU32le(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t loadU64le(const uint8_t* p)
{
    return static_cast<uint64_t>(loadU32le(p)) | (static_cast<uint64_t>(loadU32le(p + 4)) << 32);
}

} // namespace platform
