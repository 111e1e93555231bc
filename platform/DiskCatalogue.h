// The ordered list of physical disks and optical drives the program may read. Disk N of the
// catalogue stands for the N-th physical drive. QORVANE_DISK_IMAGES (and QORVANE_OPTICAL_IMAGES)
// replace the host's devices with image files, so tests and demonstrations never touch real disks.
#pragma once

#include "platform/Device.h"

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kDiskImagesVariable = "QORVANE_DISK_IMAGES";
inline constexpr const char* kOpticalImagesVariable = "QORVANE_OPTICAL_IMAGES";
inline constexpr uint32_t kOpticalSectorBytes = 2048; // an optical image's sector size
inline constexpr const char* kSysBlock = "/sys/block";

struct CatalogueEntry {
    std::string path;         // device node or image file
    bool imageFile = false;   // from one of the image variables
};

// Whole-disk block devices from the sysfs block folder (loop devices only with a backing file; no
// optical, floppy, RAM, zram or empty devices), or the images of QORVANE_DISK_IMAGES when it is
// set. Real disks come first in the kernel's order (sd, hd, vd, xvd, nvme, mmcblk), then other
// block devices, then loop devices.
std::vector<CatalogueEntry> physicalDisks(const std::filesystem::path& sysBlock = kSysBlock);
// Optical drives (/sys/block/sr*), or the images of QORVANE_OPTICAL_IMAGES when it is set.
std::vector<CatalogueEntry> opticalDrives();

// Opens physical disk N read-only; a number beyond the catalogue fails with FileNotFound.
Result<DevicePtr> openPhysicalDisk(int number);

// Splits a list of paths separated by ':' and drops empty items.
std::vector<std::string> splitPathList(const std::string& list);

} // namespace platform
