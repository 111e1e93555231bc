// Hand-made FAT volumes for the reader's tests: a tiny FAT12 or a minimal FAT32 layout in memory,
// with helpers to set table entries and write directory slots, saved to a file for a Device.
#pragma once

#include "disk/fat/FatVolume.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

// Readable failure messages for names.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

class FatTestVolume {
public:
    // 64 sectors of 512 bytes: boot, one table sector, a 16-entry root sector, 61 one-sector clusters.
    static FatTestVolume fat12()
    {
        FatTestVolume v;
        v.bits = 12;
        v.rootEntries = 16;
        v.fatSectors = 1;
        v.totalSectors = 64;
        v.init();
        return v;
    }
    // The smallest FAT32 layout: 65,600 clusters of one sector, root at `rootCluster`.
    static FatTestVolume fat32(uint32_t rootCluster = 2)
    {
        FatTestVolume v;
        v.bits = 32;
        v.rootEntries = 0;
        v.reserved = 32;
        v.fatSectors = 513;
        v.totalSectors = 32 + 513 + 65600;
        v.rootCluster = rootCluster;
        v.init();
        v.setFat(rootCluster, 0x0FFFFFFF);
        return v;
    }

    uint64_t clusterOffset(uint32_t cluster) const
    {
        const uint64_t firstData = reserved + fatSectors + (rootEntries * 32 + 511) / 512;
        return (firstData + (cluster - 2)) * 512;
    }
    uint64_t rootOffset() const { return bits == 32 ? clusterOffset(rootCluster) : (reserved + fatSectors) * 512; }

    void setFat(uint32_t cluster, uint32_t value)
    {
        uint8_t* table = bytes.data() + reserved * 512;
        if (bits == 12) {
            uint8_t* p = table + cluster + cluster / 2;
            uint16_t word = uint16_t(p[0] | (p[1] << 8));
            word = (cluster & 1) ? uint16_t((word & 0x000F) | (value << 4)) : uint16_t((word & 0xF000) | (value & 0x0FFF));
            p[0] = uint8_t(word);
            p[1] = uint8_t(word >> 8);
        } else {
            for (int i = 0; i < 4; ++i)
                table[cluster * 4 + i] = uint8_t(value >> (8 * i));
        }
    }

    // A short entry; `name11` is the 8 name and 3 extension bytes as stored.
    static std::vector<uint8_t> slot(const std::string& name11, uint8_t attributes, uint32_t cluster,
                                     uint32_t size = 0, uint16_t date = 0x3054, uint16_t time = 0x6668)
    {
        std::vector<uint8_t> s(32, 0);
        std::memcpy(s.data(), name11.data(), std::min<size_t>(11, name11.size()));
        s[11] = attributes;
        auto put16 = [&](size_t at, uint16_t v) { s[at] = uint8_t(v); s[at + 1] = uint8_t(v >> 8); };
        put16(14, time);
        put16(16, date);
        put16(20, uint16_t(cluster >> 16));
        put16(22, time);
        put16(24, date);
        put16(26, uint16_t(cluster));
        for (int i = 0; i < 4; ++i)
            s[28 + i] = uint8_t(size >> (8 * i));
        return s;
    }
    // The long-name slots of `name`, in disk order (last piece first), first byte `sequenceByte`
    // (0xE5 for a deleted name) on every slot.
    static std::vector<uint8_t> longNameSlots(const QString& name, uint8_t sequenceByte = 0x41)
    {
        const qsizetype pieces = (name.size() + 12) / 13;
        std::vector<uint8_t> out;
        for (qsizetype piece = pieces - 1; piece >= 0; --piece) {
            std::vector<uint8_t> s(32, 0xFF);
            s[0] = sequenceByte;
            s[11] = 0x0F;
            s[12] = 0;
            s[13] = 0;
            s[26] = s[27] = 0;
            static constexpr size_t offsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
            for (int i = 0; i < 13; ++i) {
                const qsizetype at = piece * 13 + i;
                uint16_t c = at < name.size() ? name.at(at).unicode() : (at == name.size() ? 0 : 0xFFFF);
                s[offsets[i]] = uint8_t(c);
                s[offsets[i] + 1] = uint8_t(c >> 8);
            }
            out.insert(out.end(), s.begin(), s.end());
        }
        return out;
    }
    // "." and ".." slots that open a folder's first cluster.
    static std::vector<uint8_t> dotSlots(uint32_t self, uint32_t parent)
    {
        auto out = slot(".          ", 0x10, self);
        auto dotDot = slot("..         ", 0x10, parent);
        out.insert(out.end(), dotDot.begin(), dotDot.end());
        return out;
    }

    void write(uint64_t offset, const std::vector<uint8_t>& data)
    {
        std::memcpy(bytes.data() + offset, data.data(), data.size());
    }

    // Saves the volume (after `leadingBytes` of padding, as a partition would start) and opens it.
    FatVolume open(uint64_t leadingBytes = 0)
    {
        path = dir.filePath(QStringLiteral("volume.img")).toStdString();
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            std::vector<char> pad(leadingBytes, 0);
            out.write(pad.data(), std::streamsize(pad.size()));
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        auto device = platform::Device::open(path);
        EXPECT_TRUE(device.has_value());
        auto volume = FatOpenVolume(*device, leadingBytes, bytes.size());
        EXPECT_TRUE(volume.has_value()) << (volume ? "" : volume.error().describe());
        return volume ? std::move(*volume) : FatVolume{};
    }

    int bits = 12;
    uint32_t reserved = 1;
    uint32_t rootEntries = 16;
    uint32_t fatSectors = 1;
    uint32_t totalSectors = 64;
    uint32_t rootCluster = 2;
    std::vector<uint8_t> bytes;
    QTemporaryDir dir;
    std::string path;

private:
    void init()
    {
        bytes.assign(uint64_t(totalSectors) * 512, 0);
        auto put16 = [&](size_t at, uint32_t v) { bytes[at] = uint8_t(v); bytes[at + 1] = uint8_t(v >> 8); };
        auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i)); };
        bytes[0] = 0xEB;
        std::memcpy(bytes.data() + 3, "MSDOS5.0", 8);
        put16(0x0B, 512);
        bytes[0x0D] = 1;
        put16(0x0E, reserved);
        bytes[0x10] = 1;
        bytes[0x15] = 0xF8; // media: fixed disk
        put16(0x11, rootEntries);
        if (totalSectors < 65536)
            put16(0x13, totalSectors);
        else
            put32(0x20, totalSectors);
        if (bits == 32)
            put32(0x24, fatSectors);
        else
            put16(0x16, fatSectors);
        put32(0x2C, rootCluster);
        bytes[510] = 0x55;
        bytes[511] = 0xAA;
        setFat(0, 0x0FFFFFF8);
        setFat(1, 0x0FFFFFFF);
    }
};
