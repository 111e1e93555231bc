// Decoding of the NTFS boot sector's geometry fields.
#include "disk/ntfs/NtfsBootSector.h"

#include "disk/ntfs/NtfsRecordLayout.h"

#include <algorithm>
#include <cstring>

namespace {

uint64_t sectorsPerClusterFrom(uint8_t b)
{
    // Values up to 0x80 are the sector count itself; larger ones are powers of two, so 0xF4 gives
    // 2^(256-244) = 4096 sectors.
    if (b <= 0x80)
        return b;
    return uint64_t{1} << (256 - b); // shift is 1..127: only the small ones survive the check below
}

uint64_t recordBytesFrom(int8_t clustersPerRecord, uint64_t clusterBytes)
{
    // A positive byte counts clusters; a negative one gives 2^-n bytes, so 0xF6 (-10) gives 1024.
    // Zero, or a shift of 32 or more, yields 0.
    if (clustersPerRecord > 0)
        return uint64_t(clustersPerRecord) * clusterBytes;
    const int shift = -int(clustersPerRecord);
    return shift > 0 && shift < 32 ? uint64_t{1} << shift : 0;
}

} // namespace

// sub fails when the sector is shorter than the field, which gives false.
bool hasNtfsSignature(const platform::ByteReader& sector)
{
    auto oem = sector.sub(ntfs_layout::boot::kOemId, 4);
    return oem && std::memcmp(oem->data(), "NTFS", 4) == 0;
}

std::optional<NtfsBootSector> parseNtfsBootSector(const platform::ByteReader& sector)
{
    using namespace ntfs_layout::boot;
    auto bps = sector.u16le(kBytesPerSector);
    auto spc = sector.u8(kSectorsPerCluster);
    auto total = sector.u64le(kTotalSectors);
    auto mft = sector.u64le(kMftCluster);
    auto cpr = sector.u8(kClustersPerRecord);
    // The mirror cluster and serial number are optional and default to 0, but these five fields
    // are required.
    if (!bps || !spc || !total || !mft || !cpr)
        return std::nullopt;
    NtfsBootSector b;
    b.bytesPerSector = *bps;
    const uint8_t spcByte = *spc;
    // This limits shifts to 1..31. For example, 0xE0 gives 256-224 = 32 and is refused as 0.
    b.sectorsPerCluster = spcByte > 0x80 && 256 - spcByte >= 32 ? 0 : sectorsPerClusterFrom(spcByte);
    const uint64_t product = uint64_t(b.bytesPerSector) * b.sectorsPerCluster;
    // A zero clusterBytes also makes a positive clusters-per-record value give recordBytes 0.
    b.clusterBytes = product <= UINT32_MAX ? product : 0;
    b.totalSectors = *total;
    b.mftCluster = *mft;
    // The field is signed, and the sign selects between counting clusters and counting bytes.
    b.recordBytes = recordBytesFrom(static_cast<int8_t>(*cpr), b.clusterBytes);
    b.mftMirrorCluster = sector.u64le(kMftMirrorCluster).value_or(0);
    b.serialNumber = sector.u64le(kSerialNumber).value_or(0);
    return b;
}

uint64_t ntfsVolumeBytes(const NtfsBootSector& boot, uint64_t partitionBytes)
{
    uint64_t claimed = 0;
    // A product past 64 bits claims more than any partition holds.
    if (boot.totalSectors == 0 || __builtin_mul_overflow(boot.totalSectors, uint64_t(boot.bytesPerSector), &claimed))
        return partitionBytes;
    // For example, 1000 sectors of 512 bytes claim 512000 bytes; on a 600000-byte partition the
    // result is 512000.
    return std::min(claimed, partitionBytes);
}
