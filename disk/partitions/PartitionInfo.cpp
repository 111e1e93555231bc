// Builds the details panel's text from the volume's boot sector, the NTFS reader and the record.
#include "disk/partitions/PartitionInfo.h"

#include "disk/ntfs/CNTFSDrive.h"
#include "disk/fat/FatVolume.h"
#include "disk/ntfs/NtfsVolumeData.h"
#include "disk/partitions/VolumeIdentity.h"
#include "disk/partitions/VolumeIdentityLayout.h"
#include "platform/BlockDeviceName.h"
#include "platform/Device.h"
#include "platform/MountTable.h"

#include <array>
#include <optional>
#include <unordered_set>
#include <vector>

namespace {

QString number(uint64_t value) { return QString::number(value); }

// Truncates rather than rounds: 1536 bytes divides once to 1 with unit 1, giving "1 KB"; exactly
// 1024 bytes stays "1024 B", because ScaleByteCount divides only above 1024.
QString scaled(uint64_t bytes)
{
    auto value = static_cast<int64_t>(bytes);
    const int unit = ScaleByteCount(value);
    return number(static_cast<uint64_t>(value)) + QLatin1Char(' ') + ByteUnitWord(unit);
}

QString identityBlock(const VolumeIdentity& identity)
{
    // The serial is printed as a plain decimal number; label and name are empty strings when the
    // volume gave none.
    return QStringLiteral("PARTITION INFORMATION") + QStringLiteral("\nLabel: ") + identity.label +
           QStringLiteral("\nFile system name: ") + identity.fileSystemName + QStringLiteral("\nSerial Number: ") +
           number(identity.serialNumber);
}

QString partitionBlock(const PartitionRecord& record)
{
    // The offset is the start sector converted to bytes and scaled like the size, so both lines
    // share the same units.
    return QStringLiteral("\nSize: ") + scaled(record.sizeBytes()) + QStringLiteral("\nStarting offset: ") +
           scaled(platform::sectorsToBytes(record.startSector)) + QStringLiteral("\nPartition Number: ") +
           QString::number(record.partitionNumber);
}

// The partition's own block device, when the host has one (a real disk, or an image attached to
// a loop device); an optical drive is its own device.
std::optional<std::string> objectName(const PartitionRecord& record, const platform::Device& device)
{
    // An optical drive is named by its own device number, where 0 means the host gave none; any
    // other entry is looked up from its disk path and start sector, so an image without a loop
    // device gets no object line.
    std::optional<dev_t> dev;
    if (record.fsCode == fs_code::Optical)
        dev = device.blockDeviceNumber() != 0 ? std::optional<dev_t>(device.blockDeviceNumber()) : std::nullopt;
    else
        dev = platform::partitionDeviceNumber(record.devicePath, record.startSector);
    return dev ? platform::blockDeviceName(*dev) : std::nullopt;
}

QString ntfsBlock(const NtfsVolumeData& d)
{
    // Only the MFT length is scaled, in its own copy; every other figure is the raw count the NTFS
    // reader returned.
    auto mftLength = static_cast<int64_t>(d.mftValidDataLength);
    const int mftUnit = ScaleByteCount(mftLength);
    return QStringLiteral("\nNTFS INFORMATION\n") + QStringLiteral("Serial number of the volume: ") +
           number(d.volumeSerialNumber) + QStringLiteral("\nNumber sectors: ") + number(d.numberSectors) +
           QStringLiteral("\nTotal Clusters: ") + number(d.totalClusters) +
           QStringLiteral("\nThe number of free clusters: ") + number(d.freeClusters) +
           QStringLiteral("\nThe number of reserved clusters: ") + number(d.totalReserved) +
           QStringLiteral("\nSector size: %1 B").arg(d.bytesPerSector) +
           QStringLiteral("\nCluster size: %1 B").arg(d.bytesPerCluster) +
           QStringLiteral("\nRecord size: %1 B").arg(d.bytesPerFileRecordSegment) +
           QStringLiteral("\nNumber of clusters in a file record segment: %1").arg(d.clustersPerFileRecordSegment) +
           QStringLiteral("\n\nMFT INFORMATION") + QStringLiteral("\nThe length: ") +
           number(static_cast<uint64_t>(mftLength)) + ByteUnitWord(mftUnit) +
           QStringLiteral("\nThe starting logical cluster number: ") + number(d.mftStartLcn) +
           QStringLiteral("\nThe starting logical cluster number of the MFT mirror: ") + number(d.mft2StartLcn) +
           QStringLiteral("\nThe starting logical cluster number of the MFT zone: ") + number(d.mftZoneStart) +
           QStringLiteral("\nThe ending logical cluster number of the MFT zone: ") + number(d.mftZoneEnd) +
           QStringLiteral("\n");
}

// The root folder's bytes as far as a label entry is looked for: the whole fixed root region on
// FAT12/16, the cluster chain on FAT32, both capped (a label sits among the first entries).
std::vector<std::byte> readFatRootFolder(const PartitionRecord& record, const platform::DevicePtr& device)
{
    // The 1 MiB cap bounds both branches, whatever size the boot sector claims for the root.
    constexpr uint64_t kMaxRootBytes = 1 << 20;
    auto volume = FatOpenVolume(device, platform::sectorsToBytes(record.startSector), record.sizeBytes());
    if (!volume)
        return {};
    const FatBootSector& g = volume->geometry;
    std::vector<std::byte> folder;
    // FAT12/16 keep the root in a fixed region of rootDirSectors sectors; a failed read clears the
    // buffer so no stale zeros pass for entries.
    if (volume->fatType != 32) {
        folder.resize(static_cast<size_t>(std::min(g.rootDirSectors * g.bytesPerSector, kMaxRootBytes)));
        const uint64_t rootByte = FatSeekRootDir(*volume);
        if (!volume->range().readExact(rootByte, folder))
            folder.clear();
        return folder;
    }
    std::unordered_set<uint32_t> seen; // a chain that loops ends where it comes back
    // The walk stops at the first non-data cluster (end of chain), at a cluster already seen, or
    // before a cluster would pass the cap: with 4096-byte clusters, 256 clusters fill the 1 MiB.
    for (uint32_t cluster = volume->rootCluster; volume->isDataCluster(cluster) && seen.insert(cluster).second
                                                 && folder.size() + g.clusterBytes() <= kMaxRootBytes;
         cluster = FatNextCluster(*volume, cluster)) {
        std::vector<std::byte> bytes(static_cast<size_t>(g.clusterBytes()));
        // A failed read keeps the clusters gathered so far, so a label in the first clusters is
        // still found.
        if (!volume->range().readExact(FatClusterToOffset(*volume, cluster), bytes))
            break;
        folder.insert(folder.end(), bytes.begin(), bytes.end());
    }
    return folder;
}

// What the volume itself tells: its identity and, for NTFS, its figures.
struct VolumeFacts {
    std::optional<VolumeIdentity> identity;
    std::optional<NtfsVolumeData> ntfs;
};

VolumeFacts readVolumeFacts(const PartitionRecord& record, const platform::DevicePtr& device)
{
    VolumeFacts facts;
    std::array<std::byte, 512> sector{};
    // Reading only the first sector is enough to pick the file system; if it cannot be read the
    // facts stay empty and the panel still shows the partition block.
    const uint64_t volumeByte = platform::sectorsToBytes(record.startSector);
    if (!device->readExact(volumeByte, sector))
        return facts;
    const platform::ByteReader boot(sector);
    // NTFS is tried first, then exFAT, then FAT; the first match returns, so a sector is never
    // described by two readers.
    if (auto ntfs = ntfsVolumeIdentity(boot)) {
        // The identity is set before the drive is opened, so a volume whose MFT cannot be opened
        // still shows its name and serial, with an empty label.
        facts.identity = ntfs;
        CNTFSDrive drive;
        drive.SetDriveHandle(device);
        drive.SetStartSector(record.startSector);
        if (!drive.Open())
            return facts;
        if (auto volume = drive.ReadMftRecord(ntfs_volume_name::kVolumeRecord))
            facts.identity->label = ntfsVolumeName(*volume);
        if (auto data = readNtfsVolumeData(drive))
            facts.ntfs = *data;
        return facts;
    }
    if (auto exfat = exfatVolumeIdentity(boot)) {
        facts.identity = exfat;
        return facts;
    }
    // FAT gets the boot sector's label first, then the root folder's label entry replaces it when
    // one is found.
    facts.identity = fatVolumeIdentity(boot, record.sizeBytes());
    if (facts.identity) {
        if (auto label = fatRootFolderLabel(readFatRootFolder(record, device)))
            facts.identity->label = *label;
    }
    return facts;
}

} // namespace

int ScaleByteCount(int64_t& value)
{
    int unit = 0;
    // Divides while above 1024, at most three times: 5,000,000 becomes 4882, then 4, returning 2
    // ("MB"); anything larger stops at index 3 ("GB").
    while (unit < 3 && value > 1024) {
        value /= 1024;
        ++unit;
    }
    return unit;
}

QString ByteUnitWord(int unitIndex)
{
    static const std::array<QString, 4> words = {QStringLiteral("B"), QStringLiteral("KB"), QStringLiteral("MB"),
                                                 QStringLiteral("GB")};
    // at() throws for an index outside 0..3; ScaleByteCount only ever returns 0..3.
    return words.at(static_cast<size_t>(unitIndex));
}

platform::Result<QString> DescribePartition(const PartitionRecord& record)
{
    // An entry without a device path fails before any open is tried.
    if (record.devicePath.empty())
        return platform::fail(platform::Error::fromCode(platform::win::InvalidHandle, "the entry has no device"));
    auto device = platform::Device::open(record.devicePath);
    if (!device)
        return platform::fail(device.error());
    // Reading the facts never fails the call: each block whose source could not be read is just
    // left out of the text.
    const VolumeFacts facts = readVolumeFacts(record, *device);
    QString text;
    if (facts.identity)
        text += identityBlock(*facts.identity);
    text += partitionBlock(record);
    // The object line appears only when the host names a block device for the entry.
    if (const auto object = objectName(record, **device))
        text += QStringLiteral("\nOS object: ") + QString::fromStdString(*object) + QStringLiteral("\n");
    if (facts.ntfs)
        text += ntfsBlock(*facts.ntfs);
    return text;
}
