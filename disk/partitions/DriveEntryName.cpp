// Drive-tree entry names from the mount point, the block device or the image file.
#include "disk/partitions/DriveEntryName.h"

#include <filesystem>

namespace {

// The last path component: "/dev/sdb" gives "sdb", "/images/disk.img" gives "disk.img".
std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

QString placeName(const PartitionRecord& record, bool blockDevice, const std::optional<std::string>& partitionDevice)
{
    const std::string disk = fileNameOf(record.devicePath);
    // A whole-disk volume, or one with partition number 0, is named by the disk alone, with no
    // number.
    if (record.wholeDisk || record.partitionNumber == 0)
        return QString::fromStdString(disk);
    const std::string number = std::to_string(record.partitionNumber);
    // An image file has no partition devices, so its number follows "#": "disk.img #2".
    if (!blockDevice)
        return QString::fromStdString(disk + " #" + number);
    if (partitionDevice)
        return QString::fromStdString(fileNameOf(*partitionDevice));
    // The kernel rule traced: disk "sda" with number 1 gives "sda1"; disk "nvme0n1" with number 2
    // gives "nvme0n1p2".
    const bool endsInDigit = !disk.empty() && disk.back() >= '0' && disk.back() <= '9';
    return QString::fromStdString(disk + (endsInDigit ? "p" : "") + number);
}

} // namespace

QString DriveEntryName(const PartitionRecord& record, const char* typeName, bool blockDevice,
                       const std::optional<std::string>& mountPoint,
                       const std::optional<std::string>& partitionDevice)
{
    // A mount point alone names the entry; the type name is left out.
    if (mountPoint)
        return QString::fromStdString(*mountPoint);
    return placeName(record, blockDevice, partitionDevice) + QStringLiteral(" (") + QString::fromLatin1(typeName) +
           QLatin1Char(')');
}
