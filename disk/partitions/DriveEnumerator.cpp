// Drive enumeration: master boot record, extended chain, whole-disk volumes, optical drives.
#include "disk/partitions/DriveEnumerator.h"

#include "disk/partitions/DriveEntryName.h"
#include "disk/fat/FatBootSector.h"
#include "disk/ntfs/NtfsBootSector.h"
#include "disk/partitions/PartitionTableLayout.h"
#include "platform/BlockDeviceName.h"
#include "platform/ByteReader.h"
#include "platform/DiskCatalogue.h"
#include "platform/MountTable.h"

#include <array>
#include <cstring>
#include <optional>
#include <set>

using platform::ByteReader;
using platform::Error;
using platform::Result;

namespace {

using Sector = std::array<std::byte, mbr::kSectorBytes>;

struct TableEntry {
    uint8_t head, sectorCyl, cylinder, type;
    uint32_t firstSector, sectorCount;
};

TableEntry tableEntry(const Sector& sector, size_t index)
{
    const auto* e = reinterpret_cast<const uint8_t*>(sector.data()) + mbr::kTableOffset + index * mbr::kEntryBytes;
    return {e[mbr::kStartHead], e[mbr::kStartSectorCyl], e[mbr::kStartCylinder], e[mbr::kType],
            platform::loadU32le(e + mbr::kFirstSector), platform::loadU32le(e + mbr::kSectorCount)};
}

bool hasTableSignature(const Sector& sector)
{
    return sector[mbr::kSignatureOffset] == std::byte{0x55} && sector[mbr::kSignatureOffset + 1] == std::byte{0xAA};
}

bool isExtended(uint8_t type)
{
    return type == mbr::kExtendedChs || type == mbr::kExtendedLba || type == mbr::kExtendedLinux;
}

bool oemNameStarts(const Sector& sector, const char* prefix)
{
    return std::memcmp(sector.data() + mbr::kOemNameOffset, prefix, std::strlen(prefix)) == 0;
}

// A volume without a partition table: NTFS by its OEM name, FAT by a valid boot sector whatever
// its OEM name (Linux's mkfs.fat writes "mkfs.fat"); "MSDOS" is still taken as FAT, as Windows
// formats a stick.
bool isWholeDiskVolume(const Sector& sector)
{
    return oemNameStarts(sector, "NTFS") || oemNameStarts(sector, "MSDOS")
           || isFatBootSector(ByteReader(sector.data(), sector.size()));
}

// What a partition's own boot sector says it holds: NTFS by its signature, FAT12/16/32 by the
// geometry of a sound FAT boot sector; nullopt when it is neither, and only then does the type
// byte count (fdisk types a new partition 0x83 whatever mkfs.fat writes into it later).
std::optional<int32_t> bootSectorFileSystem(const Sector& sector)
{
    const ByteReader boot(sector.data(), sector.size());
    if (hasNtfsSignature(boot))
        return fs_code::Ntfs;
    if (isFatBootSector(boot))
        return parseFatBootSector(boot)->fatBits;
    return std::nullopt;
}

// Enumerates one disk's entries, passing each to the sink.
class DiskWalker {
public:
    DiskWalker(DriveSink& sink, int& inserted, const platform::DevicePtr& disk, int number)
        : sink_(sink), inserted_(inserted), disk_(disk), number_(number)
    {
    }

    Result<void> walk()
    {
        Sector mbrSector{};
        if (auto r = disk_->readExact(0, mbrSector); !r)
            return platform::fail(r.error());
        if (isWholeDiskVolume(mbrSector)) {
            insertWholeDisk(mbrSector);
            return {};
        }
        if (!hasTableSignature(mbrSector))
            return {};
        std::optional<uint64_t> extendedBase;
        for (size_t i = 0; i < mbr::kEntryCount; ++i) {
            TableEntry e = tableEntry(mbrSector, i);
            if (e.type == mbr::kEmpty)
                continue;
            if (isExtended(e.type)) {
                if (!extendedBase)
                    extendedBase = e.firstSector;
                continue;
            }
            addPartition(e, e.firstSector, static_cast<int32_t>(i + 1));
        }
        if (extendedBase)
            return walkExtendedChain(*extendedBase);
        return {};
    }

private:
    Result<void> walkExtendedChain(uint64_t base)
    {
        uint64_t link = 0;
        std::set<uint64_t> seen; // an extended record that links back ends the chain
        for (int record = 0; record < kMaxExtendedRecords; ++record) {
            const uint64_t ebr = base + link;
            if (!seen.insert(ebr).second)
                return {};
            Sector sector{};
            if (auto r = readRecord(ebr, sector); !r)
                return r;
            if (!hasTableSignature(sector))
                return {};
            // Every slot is read: the link may stand in any of them, and an emptied slot before it
            // (a deleted logical partition) does not end the chain.
            std::optional<uint64_t> nextLink;
            for (size_t i = 0; i < mbr::kEntryCount; ++i) {
                TableEntry e = tableEntry(sector, i);
                if (e.type == mbr::kEmpty)
                    continue;
                if (isExtended(e.type)) {
                    if (!nextLink)
                        nextLink = e.firstSector;
                    continue;
                }
                addPartition(e, ebr + e.firstSector, nextLogicalNumber_++);
            }
            if (!nextLink)
                return {};
            link = *nextLink;
        }
        return {};
    }

    Result<void> readRecord(uint64_t sectorNumber, Sector& sector)
    {
        auto n = disk_->readAt(platform::sectorsToBytes(sectorNumber), sector);
        if (!n) {
            if (n.error().code == platform::win::HandleEof)
                return platform::fail(Error::fromCode(platform::win::ReadFault, "The extended boot record was read short"));
            return platform::fail(n.error());
        }
        if (*n < sector.size())
            return platform::fail(Error::fromCode(platform::win::ReadFault, "The extended boot record was read short"));
        return {};
    }

    void addPartition(const TableEntry& e, uint64_t startSector, int32_t partitionNumber)
    {
        PartitionRecord record;
        record.chsCylinder = e.cylinder;
        record.chsHead = e.head;
        record.chsSector = e.sectorCyl;
        record.sectorCount = e.sectorCount;
        record.partitionType = e.type;
        record.startSector = startSector;
        record.diskNumber = number_;
        record.devicePath = disk_->path();
        record.partitionNumber = partitionNumber; // reservedField stays 0, as logical entries need

        // An entry whose first sector cannot be read (a table copied from a bigger disk) is left
        // out, as no scan could open it; the entries after it and the later disks are still listed.
        Sector first{};
        if (!disk_->readExact(platform::sectorsToBytes(startSector), first))
            return;

        // The name, the scans' reader and the RAW scan's free-space map all follow this code.
        const PartitionType byType = lookupPartitionType(e.type);
        const std::optional<int32_t> byVolume = bootSectorFileSystem(first);
        record.fsCode = byVolume.value_or(byType.fsCode);
        auto mountPoint = platform::mountPointOfPartition(record.devicePath, startSector);
        if (record.fsCode == fs_code::Unknown && !mountPoint)
            return; // "System Reserved": not listed
        insert(entryName(record, byVolume ? fileSystemName(*byVolume) : byType.text, mountPoint), record);
    }

    QString entryName(const PartitionRecord& record, const char* typeName,
                      const std::optional<std::string>& mountPoint) const
    {
        const bool blockDevice = disk_->blockDeviceNumber() != 0;
        std::optional<std::string> partitionDevice;
        if (blockDevice && !mountPoint && !record.wholeDisk) {
            if (auto dev = platform::partitionDeviceNumber(record.devicePath, record.startSector))
                partitionDevice = platform::blockDeviceName(*dev);
        }
        return DriveEntryName(record, typeName, blockDevice, mountPoint, partitionDevice);
    }

    void insertWholeDisk(const Sector& bootSector)
    {
        PartitionRecord record;
        record.wholeDisk = true;
        record.startSector = 0;
        record.sectorCount = disk_->sizeBytes() / platform::kSectorBytes;
        record.diskNumber = number_;
        record.devicePath = disk_->path();
        if (oemNameStarts(bootSector, "NTFS")) {
            record.fsCode = fs_code::Ntfs;
        } else {
            auto bpb = parseFatBootSector(ByteReader(bootSector.data(), bootSector.size()));
            record.fsCode = bpb ? bpb->fatBits : fs_code::Fat16;
        }
        auto mountPoint = platform::mountPointOfPartition(record.devicePath, 0);
        insert(entryName(record, fileSystemName(record.fsCode), mountPoint), record);
    }

    void insert(const QString& text, const PartitionRecord& record)
    {
        sink_.InsertPartitionItem(text, record);
        if (++inserted_ == 1)
            sink_.SelectFirstItem();
    }

    DriveSink& sink_;
    int& inserted_;
    platform::DevicePtr disk_;
    int number_;
    int32_t nextLogicalNumber_ = 5;
};

} // namespace

PartitionType lookupPartitionType(uint8_t typeByte)
{
    switch (typeByte) {
    case 0x01: return {"FAT12", fs_code::Fat12};
    case 0x04:
    case 0x06:
    case 0x0E: return {"FAT16", fs_code::Fat16};
    case 0x0B:
    case 0x0C: return {"FAT32", fs_code::Fat32};
    case 0x07: return {"NTFS", fs_code::Ntfs};
    case 0x83: return {"EXT", fs_code::Ext};
    case 0xAF: return {"HFS", fs_code::Hfs};
    case 0x82:
    case 0xA5:
    case 0xA6:
    case 0xA9:
    case 0xBE:
    case 0xBF: return {"UFS", fs_code::Ufs};
    default: return {"System Reserved", fs_code::Unknown};
    }
}

Result<void> ScanLogicalDrives(DriveSink& sink)
{
    int inserted = 0;
    for (int number = 0; number < kMaxPhysicalDisks; ++number) {
        auto disk = platform::openPhysicalDisk(number);
        if (!disk) {
            if (number == 0)
                return platform::fail(disk.error());
            break;
        }
        DiskWalker walker(sink, inserted, *disk, number);
        if (auto r = walker.walk(); !r)
            return r;
    }
    AddCdromDrives(sink);
    sink.ExpandRoot();
    return {};
}

void AddCdromDrives(DriveSink& sink)
{
    for (const auto& drive : platform::opticalDrives()) {
        auto device = platform::Device::open(drive.path);
        if (!device)
            continue;
        const uint32_t sectorBytes =
            drive.imageFile ? platform::kOpticalSectorBytes : (*device)->logicalSectorBytes();
        if (sectorBytes == 0 || (*device)->sizeBytes() == 0)
            continue; // no medium
        PartitionRecord record;
        record.sectorCount = (*device)->sizeBytes() / sectorBytes;
        record.startSector = 0;
        record.bytesPerSector = sectorBytes;
        record.diskNumber = -1;
        record.fsCode = fs_code::Optical;
        record.devicePath = drive.path;
        std::optional<std::string> mountPoint;
        if (dev_t dev = (*device)->blockDeviceNumber())
            mountPoint = platform::mountPointOf(dev);
        sink.InsertPartitionItem(QString::fromStdString(mountPoint.value_or(drive.path)), record);
    }
}
