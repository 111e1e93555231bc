// Damages a copy of a fixture image deterministically: writes fields of the boot sector, the
// FAT, directories and MFT records in place, flips seeded random bytes, truncates. Offsets are
// relative to the volume's first byte; the geometry is taken from the (intact) boot sector
// before the first write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace damage {

class ImagePatcher {
public:
    ImagePatcher(const std::filesystem::path& path, uint64_t volumeOffset)
        : path_(path), volume_(volumeOffset), file_(path, std::ios::in | std::ios::out | std::ios::binary)
    {
        bytesPerSector_ = u16(11);
        sectorsPerCluster_ = u8(13);
    }

    uint8_t u8(uint64_t off) { return static_cast<uint8_t>(readLe(off, 1)); }
    uint16_t u16(uint64_t off) { return static_cast<uint16_t>(readLe(off, 2)); }
    uint32_t u32(uint64_t off) { return static_cast<uint32_t>(readLe(off, 4)); }
    uint64_t u64(uint64_t off) { return readLe(off, 8); }
    void put(uint64_t off, uint64_t value, int width)
    {
        file_.seekp(static_cast<std::streamoff>(volume_ + off));
        for (int i = 0; i < width; ++i)
            file_.put(static_cast<char>((value >> (8 * i)) & 0xFF));
        file_.flush();
    }
    void fill(uint64_t off, uint64_t count, uint8_t value)
    {
        const std::string bytes(count, static_cast<char>(value));
        file_.seekp(static_cast<std::streamoff>(volume_ + off));
        file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file_.flush();
    }
    // Copies `count` bytes from `from` to `to` (ranges apart).
    void copy(uint64_t from, uint64_t to, uint64_t count)
    {
        std::string bytes(count, '\0');
        file_.seekg(static_cast<std::streamoff>(volume_ + from));
        file_.read(bytes.data(), static_cast<std::streamsize>(count));
        file_.seekp(static_cast<std::streamoff>(volume_ + to));
        file_.write(bytes.data(), static_cast<std::streamsize>(count));
        file_.flush();
    }
    // Flips `count` random bytes (xor with a random non-zero value) in [off, off + size).
    void flip(uint64_t off, uint64_t size, int count, uint32_t seed)
    {
        std::mt19937 random(seed);
        std::uniform_int_distribution<uint64_t> where(0, size - 1);
        std::uniform_int_distribution<int> mask(1, 255);
        for (int i = 0; i < count; ++i) {
            const uint64_t at = off + where(random);
            put(at, u8(at) ^ static_cast<uint8_t>(mask(random)), 1);
        }
    }
    void truncateVolumeAt(uint64_t off)
    {
        file_.close();
        std::filesystem::resize_file(path_, volume_ + off);
    }

    // FAT geometry.
    uint64_t fatOffset() { return uint64_t(u16(14)) * bytesPerSector_; }
    uint64_t fatBytes() { return uint64_t(u16(22) ? u16(22) : u32(36)) * bytesPerSector_; }
    uint64_t rootDirOffset() { return fatOffset() + u8(16) * fatBytes(); }
    uint64_t fatClusterBytes() { return uint64_t(bytesPerSector_) * sectorsPerCluster_; }

    // NTFS geometry: record N of the master file table (assumed contiguous at its start).
    uint64_t ntfsClusterBytes() { return uint64_t(bytesPerSector_) * sectorsPerCluster_; }
    uint64_t mftRecord(uint64_t n) { return u64(48) * ntfsClusterBytes() + n * 1024; }
    // Offset of the first attribute of `type` in record N, or 0.
    uint64_t attribute(uint64_t n, uint32_t type)
    {
        const uint64_t record = mftRecord(n);
        uint64_t at = record + u16(record + 0x14);
        for (int i = 0; i < 32 && at + 8 <= record + 1024; ++i) {
            const uint32_t t = u32(at), len = u32(at + 4);
            if (t == 0xFFFFFFFF || len == 0)
                return 0;
            if (t == type)
                return at;
            at += len;
        }
        return 0;
    }
    // Offset of the run list of record N's first non-resident attribute of `type`, or 0.
    uint64_t runList(uint64_t n, uint32_t type)
    {
        const uint64_t a = attribute(n, type);
        return a && u8(a + 8) ? a + u16(a + 0x20) : 0;
    }
    // The volume cluster that holds virtual cluster `vcn` of record N's data stream, from its run
    // list; none where the stream has no cluster there (sparse, or past its runs).
    std::optional<uint64_t> dataCluster(uint64_t n, uint64_t vcn)
    {
        uint64_t at = runList(n, 0x80), first = 0;
        int64_t lcn = 0;
        for (uint8_t header; at != 0 && (header = u8(at)) != 0;) {
            const int lengthBytes = header & 0x0F, offsetBytes = header >> 4;
            uint64_t length = 0, offset = 0;
            for (int i = 0; i < lengthBytes; ++i)
                length |= uint64_t(u8(at + 1 + i)) << (8 * i);
            for (int i = 0; i < offsetBytes; ++i)
                offset |= uint64_t(u8(at + 1 + lengthBytes + i)) << (8 * i);
            if (offsetBytes > 0 && offsetBytes < 8 && (offset >> (8 * offsetBytes - 1)) & 1)
                offset |= ~uint64_t(0) << (8 * offsetBytes); // a negative step back
            lcn += int64_t(offset);
            if (offsetBytes > 0 && vcn >= first && vcn < first + length)
                return uint64_t(lcn) + (vcn - first);
            first += length;
            at += 1 + lengthBytes + offsetBytes;
        }
        return std::nullopt;
    }

private:
    uint64_t readLe(uint64_t off, int width)
    {
        file_.seekg(static_cast<std::streamoff>(volume_ + off));
        uint64_t value = 0;
        for (int i = 0; i < width; ++i)
            value |= uint64_t(static_cast<uint8_t>(file_.get())) << (8 * i);
        return value;
    }

    std::filesystem::path path_;
    uint64_t volume_;
    std::fstream file_;
    uint32_t bytesPerSector_ = 512;
    uint32_t sectorsPerCluster_ = 1;
};

} // namespace damage
