// Paged, read-once allocation table lookups for FAT12, FAT16 and FAT32.
#include "disk/fat/FatTable.h"

#include <algorithm>

// Bytes the table needs for `entries` entries. FAT12 packs two 12-bit entries into three bytes,
// rounded up, so 5 entries take (15 + 1) / 2 = 8 bytes. FAT16 takes two bytes per entry, and any
// other width takes four.
static uint64_t entryBytesFor(int fatBits, uint64_t entries)
{
    switch (fatBits) {
    case 12: return (entries * 3 + 1) / 2;
    case 16: return entries * 2;
    default: return entries * 4;
    }
}

FatTable::FatTable(platform::DeviceRange volume, uint64_t tableByteOffset, uint64_t tableBytes, int fatBits,
                   uint64_t clusterCount)
    : volume_(std::move(volume)), tableByteOffset_(tableByteOffset), fatBits_(fatBits), clusterCount_(clusterCount)
{
    // The table region may be larger than its clusters need (rounding) or, on a damaged volume,
    // smaller; never hold more than the clusters need, so a huge FAT size field costs nothing.
    usedBytes_ = std::min(tableBytes, entryBytesFor(fatBits, clusterCount + 2));
    // Rounded up, so a partial last page still gets a slot: 600 KiB of used bytes make three 256
    // KiB pages.
    const size_t pageCount = static_cast<size_t>((usedBytes_ + kPageBytes - 1) / kPageBytes);
    pages_.resize(pageCount);
    pageFailed_.resize(pageCount, false);
}

bool FatTable::loadPage(size_t index)
{
    // A page already in memory is answered without touching the device.
    if (!pages_[index].empty())
        return true;
    // A page whose read failed once stays failed, so a bad table sector is not retried on every
    // lookup.
    if (pageFailed_[index])
        return false;
    const uint64_t start = uint64_t(index) * kPageBytes;
    // The last page is cut to the bytes left in the table, so no read runs past usedBytes_.
    std::vector<uint8_t> page(static_cast<size_t>(std::min(kPageBytes, usedBytes_ - start)));
    auto read = volume_.readExact(tableByteOffset_ + start, std::as_writable_bytes(std::span(page)));
    if (!read) {
        pageFailed_[index] = true;
        return false;
    }
    pages_[index] = std::move(page);
    ++pagesRead_;
    return true;
}

std::optional<uint8_t> FatTable::byteAt(uint64_t offset)
{
    // An offset past the used bytes gives nullopt, so an entry straddling the end fails rather
    // than reading past it.
    if (offset >= usedBytes_)
        return std::nullopt;
    const size_t index = static_cast<size_t>(offset / kPageBytes);
    if (!loadPage(index))
        return std::nullopt;
    return pages_[index][static_cast<size_t>(offset % kPageBytes)];
}

std::optional<uint32_t> FatTable::entry(uint32_t cluster)
{
    if (uint64_t(cluster) >= clusterCount_ + 2)
        return std::nullopt;
    const int bytes = fatBits_ == 32 ? 4 : 2;
    // A FAT12 entry starts at cluster * 1.5 bytes, so cluster 5 starts at byte 7. Two bytes are
    // gathered little-endian, as for FAT16.
    const uint64_t offset = fatBits_ == 12 ? uint64_t(cluster) + cluster / 2 : uint64_t(cluster) * (fatBits_ / 8);
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        auto b = byteAt(offset + i);
        if (!b)
            return std::nullopt;
        value |= uint32_t(*b) << (8 * i);
    }
    if (fatBits_ == 12)
        return (cluster & 1) != 0 ? (value >> 4) : (value & 0x0FFF);
    if (fatBits_ == 16)
        return value;
    // The top four bits of a FAT32 entry are not part of the cluster number and are masked off.
    return value & 0x0FFFFFFF;
}
