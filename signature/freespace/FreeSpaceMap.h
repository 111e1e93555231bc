// Which units of the scanned area the file system marks free. The RAW scan keeps only headers
// that start in free units. A map that could not be loaded answers "free" everywhere.
#pragma once

#include <cstdint>

// Which map the scan loads, from the partition's file-system code.
enum class FreeMapKind : uint8_t {
    Fat12 = 1,
    Fat16 = 2,
    Fat32 = 3,
    Ntfs = 4,
    None = 6, // every unit free: other file systems and optical drives
};

FreeMapKind freeMapKindForFsCode(int32_t fsCode);

class FreeSpaceMap {
public:
    virtual ~FreeSpaceMap() = default;
    // The first unit the sweep tests: the FAT data area's first unit, else 0.
    virtual uint64_t firstUnit() const { return 0; }
    // Not const: the NTFS map loads the part of the bitmap the unit lies in.
    virtual bool isFree(uint64_t unit) = 0;
};

class AllFreeMap : public FreeSpaceMap {
public:
    explicit AllFreeMap(uint64_t firstUnit = 0) : firstUnit_(firstUnit) {}
    uint64_t firstUnit() const override { return firstUnit_; }
    bool isFree(uint64_t) override { return true; }

private:
    uint64_t firstUnit_;
};
