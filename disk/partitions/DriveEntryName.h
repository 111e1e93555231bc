// The text of a drive-tree entry. Linux has no drive letters: a mounted volume is named by its
// mount point, any other by its block device and file system ("sdb1 (FAT32)"), or for a disk
// image by the image's file name and partition number ("disk.img #2 (NTFS)"), so that no two
// entries read the same. The text is for display only; readers use the record's devicePath.
#pragma once

#include "disk/partitions/PartitionRecord.h"

#include <QString>

#include <optional>
#include <string>

// `partitionDevice` is the partition's own block device ("/dev/sdb1") when the host has one;
// without it the name follows the kernel's rule (a "p" before the number when the disk's name
// ends in a digit: "nvme0n1p2"). `blockDevice` tells a disk from an image file.
QString DriveEntryName(const PartitionRecord& record, const char* typeName, bool blockDevice,
                       const std::optional<std::string>& mountPoint,
                       const std::optional<std::string>& partitionDevice);
