// The free-space map of a FAT12, FAT16 or FAT32 volume: its first allocation table, read whole
// once per scan, asked cluster by cluster. Geometry (sector size, number of tables, sectors per
// cluster) comes from the volume's boot sector.
#pragma once

#include "signature/freespace/FreeSpaceMap.h"
#include "signature/sweep/UnitDevice.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class FatFreeSpaceMap : public FreeSpaceMap {
public:
    // table: the first FAT's bytes (at most the entries of the volume's clusters).
    FatFreeSpaceMap(int fatBits, std::vector<uint8_t> table, uint64_t firstDataByte, uint64_t clusterBytes,
                    uint64_t clusterCount, uint32_t unitBytes);

    uint64_t firstUnit() const override;
    bool isFree(uint64_t unit) override;
    // The table entry of a cluster; nullopt when it lies beyond the loaded table.
    std::optional<uint32_t> entry(uint64_t cluster) const;

private:
    int fatBits_;
    std::vector<uint8_t> table_;
    uint64_t firstDataByte_;
    uint64_t clusterBytes_;
    uint64_t clusterCount_;
    uint32_t unitBytes_;
};

struct FatMapLoad {
    std::unique_ptr<FreeSpaceMap> map;
    std::optional<QString> message; // "Partition corrupted" when the table's first entry is wrong
};

// Loads the map of the FAT volume at the start of the device's area, 12, 16 or 32 bits wide as its
// boot sector says. Without a usable boot sector or table every unit counts as free (a damaged
// FAT32 volume too: those are the volumes this scan is for).
FatMapLoad loadFatFreeSpaceMap(const UnitDevice& device);
