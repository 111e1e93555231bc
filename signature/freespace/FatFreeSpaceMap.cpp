// FAT free-space map: boot-sector geometry, first-table load, cluster entry lookups.
#include "signature/freespace/FatFreeSpaceMap.h"

#include "disk/fat/FatBootSector.h"
#include "platform/ByteReader.h"

#include <algorithm>

namespace {

constexpr uint64_t kMaxFatEntries = 0x10000000; // FAT32 cluster numbers have 28 bits

// Entry 0 holds the media byte (0xF0 for removable media, 0xF8-0xFF otherwise) with every higher
// bit of the entry set. Entry 1 is not looked at: its top bits are the "not cleanly unmounted"
// and "I/O error" marks, which a mounted or once-failing volume carries with a sound table.
bool holdsMediaMark(int fatBits, uint32_t entry0)
{
    const uint32_t media = entry0 & 0xFF;
    if (media != 0xF0 && media < 0xF8)
        return false;
    const uint32_t highBits = fatBits == 16 ? 0xFF00 : 0x0FFFFF00;
    return entry0 == (highBits | media);
}

uint64_t tableBytesFor(int fatBits, uint64_t entries)
{
    return fatBits == 12 ? (entries * 3 + 1) / 2 : entries * uint64_t(fatBits / 8);
}

} // namespace

FreeMapKind freeMapKindForFsCode(int32_t fsCode)
{
    switch (fsCode) {
    case 12: return FreeMapKind::Fat12;
    case 16: return FreeMapKind::Fat16;
    case 32: return FreeMapKind::Fat32;
    case 50: return FreeMapKind::Ntfs;
    default: return FreeMapKind::None;
    }
}

FatFreeSpaceMap::FatFreeSpaceMap(int fatBits, std::vector<uint8_t> table, uint64_t firstDataByte,
                                 uint64_t clusterBytes, uint64_t clusterCount, uint32_t unitBytes)
    : fatBits_(fatBits), table_(std::move(table)), firstDataByte_(firstDataByte),
      clusterBytes_(clusterBytes), clusterCount_(clusterCount), unitBytes_(unitBytes)
{
}

uint64_t FatFreeSpaceMap::firstUnit() const
{
    return (firstDataByte_ + unitBytes_ - 1) / unitBytes_;
}

std::optional<uint32_t> FatFreeSpaceMap::entry(uint64_t cluster) const
{
    platform::ByteReader reader(table_.data(), table_.size());
    switch (fatBits_) {
    case 12: {
        auto v = reader.u16le(static_cast<size_t>(cluster * 3 / 2));
        if (!v)
            return std::nullopt;
        return (cluster & 1) ? uint32_t(*v >> 4) : uint32_t(*v & 0x0FFF);
    }
    case 16: {
        auto v = reader.u16le(static_cast<size_t>(cluster * 2));
        return v ? std::optional<uint32_t>(*v) : std::nullopt;
    }
    default:
        // The whole 32 bits count: an entry with only its top bits set is in use.
        return reader.u32le(static_cast<size_t>(cluster * 4));
    }
}

bool FatFreeSpaceMap::isFree(uint64_t unit)
{
    const uint64_t byte = unit * unitBytes_;
    if (byte < firstDataByte_)
        return false; // boot sector, tables and root folder
    const uint64_t cluster = (byte - firstDataByte_) / clusterBytes_ + 2;
    // Past the volume's last cluster, or past a table too small for the volume, no file can lie.
    if (cluster >= clusterCount_ + 2)
        return true;
    auto value = entry(cluster);
    return !value || *value == 0;
}

FatMapLoad loadFatFreeSpaceMap(const UnitDevice& device)
{
    FatMapLoad load;
    std::vector<std::byte> sector(512);
    if (!device.readBytes(0, sector)) {
        load.map = std::make_unique<AllFreeMap>();
        return load;
    }
    const uint32_t ub = device.unitBytes();
    const uint64_t areaBytes = device.areaUnits() * ub;
    // The table's width is the one the reader and the entry's name take: the boot sector's, never
    // the partition type's.
    auto boot = parseFatBootSector(platform::ByteReader(sector), areaBytes);
    if (!boot) {
        load.map = std::make_unique<AllFreeMap>();
        return load;
    }
    const int bits = boot->fatBits;
    const uint64_t bps = boot->bytesPerSector;
    const uint64_t firstDataByte = boot->firstDataSector * bps;
    auto allFree = [&] { return std::make_unique<AllFreeMap>((firstDataByte + ub - 1) / ub); };

    // Only the entries of real clusters that lie inside the partition are read, so a boot sector
    // that claims a huge table cannot make us allocate it.
    const uint64_t tableStart = uint64_t(boot->reservedSectors) * bps;
    const uint64_t entries = std::min<uint64_t>(boot->clusterCount + 2, kMaxFatEntries);
    const uint64_t wanted = std::min({boot->fatSectors * bps, tableBytesFor(bits, entries),
                                      areaBytes > tableStart ? areaBytes - tableStart : 0});
    std::vector<uint8_t> table(static_cast<size_t>(wanted));
    if (wanted < 4 || !device.readBytes(tableStart, std::as_writable_bytes(std::span(table)))) {
        load.map = allFree();
        return load;
    }

    platform::ByteReader reader(table.data(), table.size());
    const uint32_t entry0 = bits == 16 ? *reader.u16le(0) : *reader.u32le(0);
    const bool corrupt = bits != 12 && !holdsMediaMark(bits, entry0);
    if (corrupt) {
        load.message = QStringLiteral("Partition corrupted");
        load.map = allFree();
        return load;
    }
    load.map = std::make_unique<FatFreeSpaceMap>(bits, std::move(table), firstDataByte, boot->clusterBytes(),
                                                 boot->clusterCount, ub);
    return load;
}
