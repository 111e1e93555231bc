// An in-memory disk image for the fuzz targets: the input bytes are stored in a memfd that the
// program opens by path like any image file, so no disk is touched between runs.
#pragma once

#include "disk/partitions/PartitionRecord.h"
#include "platform/Device.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

class FuzzImage {
public:
    explicit FuzzImage(const char* name) : fd_(memfd_create(name, 0)) {}
    FuzzImage(const FuzzImage&) = delete;
    FuzzImage& operator=(const FuzzImage&) = delete;

    // Replaces the image's bytes with the input; false when the memfd cannot take them.
    bool store(const uint8_t* data, size_t size) const
    {
        if (fd_ < 0 || ftruncate(fd_, 0) != 0)
            return false;
        for (size_t done = 0; done < size;) {
            const ssize_t n = pwrite(fd_, data + done, size - done, off_t(done));
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
    platform::DevicePtr open() const
    {
        auto device = platform::Device::open(path());
        return device ? *device : platform::DevicePtr();
    }

private:
    int fd_;
};

// The drive-tree record of a whole-disk volume of `size` bytes on the image.
inline PartitionRecord wholeVolume(const FuzzImage& image, size_t size, int32_t fsCode)
{
    PartitionRecord record;
    record.devicePath = image.path();
    record.fsCode = fsCode;
    record.sectorCount = size / 512;
    record.wholeDisk = true;
    return record;
}

} // namespace fuzz
