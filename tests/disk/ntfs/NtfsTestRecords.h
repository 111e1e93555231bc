// Hand-made NTFS FILE records and tiny volume images for the NTFS parser and reader tests.
#pragma once

#include "disk/ntfs/NtfsRecordLayout.h"
#include "platform/Device.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ntfs_test {

using Bytes = std::vector<std::byte>;

// Little-endian store; at() throws rather than write past the buffer.
inline void put16(Bytes& b, size_t at, uint16_t v)
{
    for (int i = 0; i < 2; ++i)
        b.at(at + i) = std::byte(v >> (8 * i));
}
inline void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.at(at + i) = std::byte(v >> (8 * i));
}
inline void put64(Bytes& b, size_t at, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        b.at(at + i) = std::byte(v >> (8 * i));
}
// Each int is truncated to its low byte.
inline Bytes bytesOf(std::initializer_list<int> values)
{
    Bytes b;
    for (int v : values)
        b.push_back(std::byte(v));
    return b;
}
// Deterministic filler that differs by seed and, through the i >> 8 term, between 256-byte blocks;
// e.g. i 0, seed 1 gives 7.
inline Bytes pattern(size_t size, int seed)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = std::byte((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
    return b;
}

// Builds a 1024-byte FILE record attribute by attribute. The update-sequence array sits at 0x30
// and the first attribute at 0x38; build() writes the end marker and protects both strides, as
// NTFS stores a record on disk.
class RecordBuilder {
public:
    // Header: update-sequence offset, count 3 (the sequence number plus one per 512-byte stride),
    // first attribute at 0x38, flags, used size, and 1024 allocated.
    explicit RecordBuilder(uint16_t flags = ntfs_layout::record::kFlagInUse) : rec_(1024)
    {
        std::memcpy(rec_.data(), "FILE", 4);
        put16(rec_, 0x04, usaOffset);
        put16(rec_, 0x06, 3);
        put16(rec_, 0x14, 0x38);
        put16(rec_, 0x16, flags);
        put32(rec_, 0x18, 0); // used size, filled by build()
        put32(rec_, 0x1C, 1024);
    }

    // 48-byte value of four FILETIMEs in this order, then the file attributes at 0x20.
    RecordBuilder& standardInfo(uint64_t created, uint64_t modified, uint64_t changed, uint64_t accessed)
    {
        Bytes v(48);
        put64(v, 0x00, created);
        put64(v, 0x08, modified);
        put64(v, 0x10, changed);
        put64(v, 0x18, accessed);
        put32(v, 0x20, 0x20);
        return resident(ntfs_layout::attr::kStandardInformation, v);
    }

    // Parent reference with sequence 3 in its top 16 bits, allocated size at 0x28, flags at 0x38,
    // then length in characters, namespace byte and UTF-16 name from 0x42.
    RecordBuilder& fileName(const std::u16string& name, uint8_t nameSpace, uint64_t parent,
                            uint64_t allocated = 0, uint32_t flags = 0x20)
    {
        Bytes v(0x42 + name.size() * 2);
        put64(v, 0x00, parent | (uint64_t{3} << 48));
        put64(v, 0x28, allocated);
        put32(v, 0x38, flags);
        v[0x40] = std::byte(name.size());
        v[0x41] = std::byte(nameSpace);
        for (size_t i = 0; i < name.size(); ++i)
            put16(v, 0x42 + 2 * i, name[i]);
        return resident(ntfs_layout::attr::kFileName, v);
    }

    RecordBuilder& residentData(const Bytes& value, const std::u16string& streamName = {})
    {
        return resident(ntfs_layout::attr::kData, value, streamName);
    }

    // A non-resident data attribute with the given encoded run list.
    RecordBuilder& nonResidentData(const Bytes& runList, uint64_t dataSize, uint64_t allocatedSize,
                                   const std::u16string& streamName = {})
    {
        const size_t nameOffset = 0x40;
        const size_t runOffset = align8(nameOffset + streamName.size() * 2);
        const size_t length = align8(runOffset + runList.size() + 1);
        Bytes a(length);
        put32(a, 0x00, ntfs_layout::attr::kData);
        put32(a, 0x04, uint32_t(length));
        // Non-resident flag.
        a[0x08] = std::byte{1};
        a[0x09] = std::byte(streamName.size());
        put16(a, 0x0A, uint16_t(nameOffset));
        // Last VCN counts 512-byte clusters: allocatedSize 4096 gives 7.
        put64(a, 0x18, allocatedSize ? allocatedSize / 512 - 1 : 0);
        put16(a, 0x20, uint16_t(runOffset));
        put64(a, 0x28, allocatedSize);
        put64(a, 0x30, dataSize);
        // Initialized size is set equal to the data size.
        put64(a, 0x38, dataSize);
        for (size_t i = 0; i < streamName.size(); ++i)
            put16(a, nameOffset + 2 * i, streamName[i]);
        std::copy(runList.begin(), runList.end(), a.begin() + long(runOffset));
        return append(a);
    }

    RecordBuilder& raw(const Bytes& attribute) { return append(attribute); }

    // Offset of the attribute added last, for tests that break one of its fields.
    size_t lastAttribute() const { return lastAttribute_; }

    Bytes build() const
    {
        // Works on a copy, so build() can be called again after more attributes are added.
        Bytes out = rec_;
        put32(out, next_, ntfs_layout::attr::kEndMarker);
        // Used size covers the attributes and the 8-byte end marker.
        put32(out, 0x18, uint32_t(next_ + 8));
        const uint16_t sequence = 0x0007;
        put16(out, usaOffset, sequence);
        // For each 512-byte stride, its last two bytes move into the update-sequence array and are
        // replaced by the sequence number; a reader must restore them.
        for (size_t i = 1; i <= 2; ++i) {
            out[usaOffset + 2 * i] = out[i * 512 - 2];
            out[usaOffset + 2 * i + 1] = out[i * 512 - 1];
            put16(out, i * 512 - 2, sequence);
        }
        return out;
    }

    static constexpr uint16_t usaOffset = 0x30;

private:
    // Rounds up to a multiple of 8: 13 gives 16.
    static size_t align8(size_t n) { return (n + 7) & ~size_t{7}; }

    // 0x18-byte header, optional name at 0x18, value at the next 8-aligned offset; a one-character
    // file name value of 0x44 bytes gives length 0x60.
    RecordBuilder& resident(uint32_t type, const Bytes& value, const std::u16string& name = {})
    {
        const size_t nameOffset = 0x18;
        const size_t valueOffset = align8(nameOffset + name.size() * 2);
        const size_t length = align8(valueOffset + value.size());
        Bytes a(length);
        put32(a, 0x00, type);
        put32(a, 0x04, uint32_t(length));
        a[0x09] = std::byte(name.size());
        put16(a, 0x0A, uint16_t(nameOffset));
        put32(a, 0x10, uint32_t(value.size()));
        put16(a, 0x14, uint16_t(valueOffset));
        for (size_t i = 0; i < name.size(); ++i)
            put16(a, nameOffset + 2 * i, name[i]);
        std::copy(value.begin(), value.end(), a.begin() + long(valueOffset));
        return append(a);
    }

    RecordBuilder& append(const Bytes& attribute)
    {
        // Attributes go one after another with no gaps, from 0x38 onward.
        std::copy(attribute.begin(), attribute.end(), rec_.begin() + long(next_));
        lastAttribute_ = next_;
        next_ += attribute.size();
        return *this;
    }

    Bytes rec_;
    // Where the next attribute starts, and where build() puts the end marker.
    size_t next_ = 0x38;
    size_t lastAttribute_ = 0x38;
};

// A scratch image file, removed when the test ends.
class ScratchImage {
public:
    // Process id plus a per-process counter keep names apart between test processes and between
    // images of one test.
    explicit ScratchImage(uint64_t sizeBytes)
        : path_(std::filesystem::temp_directory_path() /
                ("qorvane-ntfs-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++) + ".img"))
    {
        std::ofstream(path_, std::ios::binary).close();
        // The file starts empty and is extended with zeros to the full size.
        std::filesystem::resize_file(path_, sizeBytes);
    }
    ~ScratchImage() { std::filesystem::remove(path_); }

    void write(uint64_t at, const Bytes& bytes) const
    {
        // In plus out keeps the existing contents; out alone would truncate the file.
        std::fstream f(path_, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(std::streamoff(at));
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void resize(uint64_t sizeBytes) const { std::filesystem::resize_file(path_, sizeBytes); }
    platform::DevicePtr open() const { return *platform::Device::open(path_.string()); }
    std::string path() const { return path_.string(); }

private:
    // Function-local static shared by every ScratchImage in the process.
    static int& counter()
    {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
};

// An NTFS boot sector: bytes per sector, the raw sectors-per-cluster byte, the MFT's cluster and
// the raw clusters-per-record byte (0xF6 is 1024 bytes).
inline Bytes bootSector(uint16_t bytesPerSector, uint8_t sectorsPerClusterByte, uint64_t mftCluster,
                        uint8_t clustersPerRecordByte = 0xF6, const char* oem = "NTFS    ")
{
    Bytes b(512);
    std::memcpy(b.data() + 3, oem, 8);
    put16(b, 0x0B, bytesPerSector);
    b[0x0D] = std::byte(sectorsPerClusterByte);
    // Total sector count, fixed at 100000.
    put64(b, 0x28, 100000);
    put64(b, 0x30, mftCluster);
    b[0x40] = std::byte(clustersPerRecordByte);
    // 0x55AA boot-sector signature at 510.
    b[510] = std::byte{0x55};
    b[511] = std::byte{0xAA};
    return b;
}

} // namespace ntfs_test
