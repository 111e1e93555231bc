// Finds where a partition is mounted, by device identity: the partition's block device number
// (major:minor) matched against /proc/self/mountinfo. Linux has no drive letters; a mounted
// partition is named by its mount point.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace platform {

// Names a folder that stands for "/" when the lookups below read /sys and /proc, so that a test
// can lay out a mounted partition without mounting anything. Unset, the host's own are read.
inline constexpr const char* kSystemRootVariable = "QORVANE_SYSTEM_ROOT";

// The block device number of the partition that starts at startSector (512-byte sectors) on the
// disk at diskPath; the disk's own number for startSector 0 on a whole-disk volume. For an image
// file, the loop device that maps it at that offset, if any.
std::optional<dev_t> partitionDeviceNumber(const std::string& diskPath, uint64_t startSector);

// The first mount point of the file system on device `dev`, if it is mounted.
std::optional<std::string> mountPointOf(dev_t dev);

// The mount point of a partition, combining the two lookups above.
std::optional<std::string> mountPointOfPartition(const std::string& diskPath, uint64_t startSector);

// The device number of the file system that holds `path` (for the same-drive warning).
std::optional<dev_t> fileSystemDeviceOf(const std::string& path);

// Unescapes the octal escapes (\040 and the like) that mountinfo uses in paths.
std::string unescapeMountPath(const std::string& field);

} // namespace platform
