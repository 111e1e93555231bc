// The four slots of a master boot record or extended boot record, and the test that tells a
// partition table from a volume boot sector whose own code happens to fill those bytes.
#pragma once

#include "disk/partitions/PartitionTableLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace mbr {

using Sector = std::array<std::byte, kSectorBytes>;

struct TableEntry {
    uint8_t bootFlag, head, sectorCyl, cylinder, type;
    uint32_t firstSector, sectorCount;
};

TableEntry tableEntry(const Sector& sector, size_t index);
bool hasTableSignature(const Sector& sector);
bool isExtended(uint8_t type);

// Whether the slots of a sector that also holds a volume's boot sector are a partition table, as
// Linux decides: 0x55AA, every boot flag 0x00 or 0x80, at least one entry, each entry inside the
// disk of `diskSectors` and none overlapping another. A disk formatted whole and partitioned
// afterwards keeps its old boot sector in front of the new table; a volume's boot code and
// messages in those bytes fail the boot flags, and mkfs leaves them zero (no entry).
bool isPlausiblePartitionTable(const Sector& sector, uint64_t diskSectors);

} // namespace mbr
