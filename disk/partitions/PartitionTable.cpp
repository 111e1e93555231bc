// Reading the slots of a partition table and judging whether they are one.
#include "disk/partitions/PartitionTable.h"

#include "platform/ByteReader.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace mbr {

TableEntry tableEntry(const Sector& sector, size_t index)
{
    // Slot i starts at 0x1BE + 16·i; the index must be below kEntryCount, and slot 3 ends at byte
    // 510, just before the signature.
    const auto* e = reinterpret_cast<const uint8_t*>(sector.data()) + kTableOffset + index * kEntryBytes;
    return {e[kBootFlag], e[kStartHead], e[kStartSectorCyl], e[kStartCylinder], e[kType],
            platform::loadU32le(e + kFirstSector), platform::loadU32le(e + kSectorCount)};
}

bool hasTableSignature(const Sector& sector)
{
    return sector[kSignatureOffset] == std::byte{0x55} && sector[kSignatureOffset + 1] == std::byte{0xAA};
}

bool isExtended(uint8_t type)
{
    return type == kExtendedChs || type == kExtendedLba || type == kExtendedLinux;
}

bool isPlausiblePartitionTable(const Sector& sector, uint64_t diskSectors)
{
    if (!hasTableSignature(sector))
        return false;
    std::vector<std::pair<uint64_t, uint64_t>> spans; // first sector, end sector
    for (size_t i = 0; i < kEntryCount; ++i) {
        const TableEntry e = tableEntry(sector, i);
        // The boot flag is checked before the empty test, so even an empty slot whose flag is
        // neither 0x00 nor 0x80 rejects the whole sector.
        if (e.bootFlag != 0x00 && e.bootFlag != 0x80)
            return false;
        if (e.type == kEmpty)
            continue;
        // The end is summed in 64 bits, so a first sector and count near 2^32 cannot wrap past the
        // disk-size check.
        const uint64_t end = uint64_t(e.firstSector) + e.sectorCount;
        if (e.firstSector == 0 || e.sectorCount == 0 || end > diskSectors)
            return false;
        spans.emplace_back(e.firstSector, end);
    }
    // Spans are half-open and sorted by first sector, so an overlap shows between neighbours:
    // [2048, 4096) then [4000, 8000) fails because 4000 < 4096.
    std::ranges::sort(spans);
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second)
            return false;
    // A table with four empty slots is no table.
    return !spans.empty();
}

} // namespace mbr
