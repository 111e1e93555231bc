// The disk catalogue over a fake sysfs block folder: which devices become disks and in which order.
#include "platform/DiskCatalogue.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// One entry of a fake sysfs block folder. A null backingFile creates no loop folder at all, while
// an empty one creates a loop folder whose backing_file is empty, as for an unattached loop
// device.
struct FakeDevice {
    const char* name;
    const char* size;          // the "size" file, in 512-byte sectors
    const char* backingFile;   // loop devices: loop/backing_file, empty when unattached
};

void makeDevice(const fs::path& sysBlock, const FakeDevice& d)
{
    const fs::path dir = sysBlock / d.name;
    fs::create_directories(dir);
    std::ofstream(dir / "size") << d.size << "\n";
    if (d.backingFile != nullptr) {
        fs::create_directories(dir / "loop");
        // The newline is added only after a non-empty path, so an unattached device gets a
        // zero-length backing_file.
        std::ofstream(dir / "loop" / "backing_file") << d.backingFile << (*d.backingFile ? "\n" : "");
    }
}

TEST(DiskCatalogue, RealDisksComeFirstInKernelOrderThenAttachedLoopDevices)
{
    QTemporaryDir dir;
    const fs::path sysBlock = dir.path().toStdString();
    // Expected outcome: zero-size devices, floppies, optical, ram and zram are left out. Names
    // sort shorter first and then alphabetically, so sdaa follows sdb, and numbers sort by value,
    // so nvme0n2 precedes nvme0n10. Attached loop devices come last.
    const FakeDevice devices[] = {
        {"loop0", "2048", "/home/u/disk.img"},
        {"loop1", "0", ""},              // unattached
        {"loop10", "4096", "/tmp/b.img"},
        {"loop2", "4096", "/tmp/a.img"},
        {"fd0", "0", nullptr},           // floppy controller without a medium
        {"fd1", "2880", nullptr},
        {"sr0", "4096", nullptr},        // optical: listed apart
        {"ram0", "8192", nullptr},
        {"zram0", "8192", nullptr},
        {"nvme0n10", "1000", nullptr},
        {"nvme0n2", "1000", nullptr},
        {"nvme1n1", "1000", nullptr},
        {"mmcblk0", "1000", nullptr},
        {"vda", "1000", nullptr},
        {"sdaa", "1000", nullptr},
        {"sdb", "1000", nullptr},
        {"sda", "1000", nullptr},
        {"sdc", "0", nullptr},           // card reader without a card
        {"dm-0", "1000", nullptr},
    };
    for (const auto& d : devices)
        makeDevice(sysBlock, d);

    ::unsetenv(platform::kDiskImagesVariable);
    std::vector<std::string> paths;
    for (const auto& entry : platform::physicalDisks(sysBlock)) {
        // Loop devices backed by image files are still not flagged as image files.
        EXPECT_FALSE(entry.imageFile);
        paths.push_back(entry.path);
    }
    const std::vector<std::string> expected = {
        "/dev/sda", "/dev/sdb", "/dev/sdaa", "/dev/vda", "/dev/nvme0n2", "/dev/nvme0n10", "/dev/nvme1n1",
        "/dev/mmcblk0", "/dev/dm-0", "/dev/loop0", "/dev/loop2", "/dev/loop10",
    };
    EXPECT_EQ(paths, expected);
}

} // namespace
