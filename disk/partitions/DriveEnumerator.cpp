// Drive enumeration: master boot record, extended chain, whole-disk volumes, optical drives.
#include "disk/partitions/DriveEnumerator.h"

#include "disk/partitions/BootSectorFileSystem.h"
#include "disk/partitions/DriveEntryName.h"
#include "disk/partitions/PartitionTable.h"
#include "platform/BlockDeviceName.h"
#include "platform/ByteReader.h"
#include "platform/DiskCatalogue.h"
#include "platform/MountTable.h"

#include <cstring>
#include <optional>
#include <set>
#include <vector>

using mbr::Sector;
using mbr::TableEntry;
using platform::ByteReader;
using platform::Result;

namespace {

bool oemNameStarts(const Sector& sector, const char* prefix)
{
    return std::memcmp(sector.data() + mbr::kOemNameOffset, prefix, std::strlen(prefix)) == 0;
}

// The file system of a volume without a partition table: what its boot sector says, or FAT16
// for an OEM name "MSDOS" (as Windows formats a stick) whose parameter block is damaged, so that
// the RAW scan can still reach it.
std::optional<int32_t> wholeDiskFileSystem(const Sector& sector, uint64_t diskBytes)
{
    if (auto fs = bootSectorFileSystem(ByteReader(sector.data(), sector.size()), diskBytes))
        return fs;
    if (oemNameStarts(sector, "MSDOS"))
        return fs_code::Fat16;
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
        const uint64_t diskSectors = disk_->sizeBytes() / platform::kSectorBytes;
        // A table beats the boot sector of a volume the disk held before it was partitioned.
        if (auto fs = wholeDiskFileSystem(mbrSector, disk_->sizeBytes());
            fs && !mbr::isPlausiblePartitionTable(mbrSector, diskSectors)) {
            insertWholeDisk(*fs);
            return {};
        }
        if (!mbr::hasTableSignature(mbrSector))
            return {};
        std::vector<uint64_t> extendedBases;
        for (size_t i = 0; i < mbr::kEntryCount; ++i) {
            TableEntry e = mbr::tableEntry(mbrSector, i);
            if (e.type == mbr::kEmpty)
                continue;
            if (mbr::isExtended(e.type)) {
                extendedBases.push_back(e.firstSector);
                continue;
            }
            addPartition(e, e.firstSector, static_cast<int32_t>(i + 1));
        }
        // Every extended entry's chain is read, in slot order, as Linux numbers their partitions.
        for (uint64_t base : extendedBases)
            walkExtendedChain(base);
        return {};
    }

private:
    // A record that cannot be read ends this chain only: the logical partitions before it stay
    // listed, the message names what was cut, and the enumeration goes on.
    void walkExtendedChain(uint64_t base)
    {
        uint64_t link = 0;
        for (int record = 0; record < kMaxExtendedRecords; ++record) {
            const uint64_t ebr = base + link;
            if (!seenRecords_.insert(ebr).second)
                return; // a record that links back, or a second entry for a chain already read
            Sector sector{};
            if (auto problem = readRecord(ebr, sector)) {
                sink_.ReportProblem(QStringLiteral("%1: the extended partition chain ends at sector %2, whose "
                                                   "extended boot record %3; the logical partitions after it are "
                                                   "not listed.")
                                        .arg(QString::fromStdString(disk_->path()))
                                        .arg(ebr)
                                        .arg(*problem));
                return;
            }
            if (!mbr::hasTableSignature(sector))
                return;
            // Every slot is read: the link may stand in any of them, and an emptied slot before it
            // (a deleted logical partition) does not end the chain.
            std::optional<uint64_t> nextLink;
            for (size_t i = 0; i < mbr::kEntryCount; ++i) {
                TableEntry e = mbr::tableEntry(sector, i);
                if (e.type == mbr::kEmpty)
                    continue;
                if (mbr::isExtended(e.type)) {
                    if (!nextLink)
                        nextLink = e.firstSector;
                    continue;
                }
                addPartition(e, ebr + e.firstSector, nextLogicalNumber_++);
            }
            if (!nextLink)
                return;
            link = *nextLink;
        }
    }

    // Reads one extended boot record; says why when it cannot be read whole.
    std::optional<QString> readRecord(uint64_t sectorNumber, Sector& sector)
    {
        auto n = disk_->readAt(platform::sectorsToBytes(sectorNumber), sector);
        if (!n && n.error().code == platform::win::HandleEof)
            return QStringLiteral("lies past the end of the disk");
        if (!n)
            return QStringLiteral("cannot be read (%1)").arg(QString::fromStdString(n.error().message()));
        if (*n < sector.size())
            return QStringLiteral("was read short (%1 of %2 bytes)").arg(*n).arg(sector.size());
        return std::nullopt;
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
        const std::optional<int32_t> byVolume =
            bootSectorFileSystem(ByteReader(first.data(), first.size()), record.sizeBytes());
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

    void insertWholeDisk(int32_t fsCode)
    {
        PartitionRecord record;
        record.wholeDisk = true;
        record.startSector = 0;
        record.sectorCount = disk_->sizeBytes() / platform::kSectorBytes;
        record.diskNumber = number_;
        record.devicePath = disk_->path();
        record.fsCode = fsCode;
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
    std::set<uint64_t> seenRecords_; // extended boot records read on this disk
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
