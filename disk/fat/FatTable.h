// The first copy of a FAT volume's allocation table, read page by page on first use and kept for
// the life of the volume: a walk looks each entry up in memory instead of re-reading the table.
#pragma once

#include "platform/Device.h"

#include <cstdint>
#include <optional>
#include <vector>

class FatTable {
public:
    // Bytes read from the disk at a time; a page once read (or failed) is never read again.
    static constexpr uint64_t kPageBytes = 256 * 1024;

    FatTable() = default;
    // `volume` covers the FAT volume; the table starts at `tableByteOffset` inside it and holds
    // at most `tableBytes` bytes. Only the entries of clusters 0 .. clusterCount + 1 are used.
    FatTable(platform::DeviceRange volume, uint64_t tableByteOffset, uint64_t tableBytes, int fatBits,
             uint64_t clusterCount);

    // The entry of `cluster` (FAT32: its low 28 bits), or nullopt when the cluster lies outside
    // the volume or the table page holding it cannot be read.
    std::optional<uint32_t> entry(uint32_t cluster);

    uint64_t pagesRead() const { return pagesRead_; }

private:
    std::optional<uint8_t> byteAt(uint64_t offset);
    bool loadPage(size_t index);

    platform::DeviceRange volume_;
    uint64_t tableByteOffset_ = 0;
    uint64_t usedBytes_ = 0; // bytes of the table that hold entries of real clusters
    int fatBits_ = 0;
    uint64_t clusterCount_ = 0;
    std::vector<std::vector<uint8_t>> pages_; // empty until read
    std::vector<bool> pageFailed_;
    uint64_t pagesRead_ = 0;
};
