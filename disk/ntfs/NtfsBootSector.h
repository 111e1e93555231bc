// The NTFS boot sector fields the volume reader and the details panel need: geometry, the MFT's
// and its mirror's place, record size and serial number.
#pragma once

#include "platform/ByteReader.h"

#include <cstdint>
#include <optional>

struct NtfsBootSector {
    uint32_t bytesPerSector = 0;
    uint64_t sectorsPerCluster = 0;
    uint64_t clusterBytes = 0;       // bytesPerSector * sectorsPerCluster; 0 when either is 0
    uint64_t totalSectors = 0;
    uint64_t mftCluster = 0;
    uint64_t recordBytes = 0;        // 0 when the clusters-per-record field gives no sane size
    uint64_t mftMirrorCluster = 0;   // the fields below are 0 when the sector is too short for them
    uint64_t serialNumber = 0;
};

// True when bytes 3-6 of the sector read "NTFS".
bool hasNtfsSignature(const platform::ByteReader& sector);
// Decodes the fields; nullopt only when the sector is too short to hold them. A sectors-per-
// cluster byte above 0x80 means 2^(256-b) sectors; values whose product does not fit 32 bits
// leave clusterBytes 0, so callers refuse them like a zero field.
std::optional<NtfsBootSector> parseNtfsBootSector(const platform::ByteReader& sector);
// The volume's length in bytes from its first byte: the boot sector's sector count, but never past
// the end of the partition that holds it (`partitionBytes`). A count of 0 says nothing, so the
// partition's length stands. Every bound on the volume's clusters (run checks, the full scan's
// sweep, the RAW scan's area) comes from here.
uint64_t ntfsVolumeBytes(const NtfsBootSector& boot, uint64_t partitionBytes);
