// Read-only positional access to disks and image files through pread.
#include "platform/Device.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Only block devices and regular files are accepted; anything else closes the descriptor and fails
// with ENODEV. rdev stays 0 for an image file.
Result<std::shared_ptr<Device>> Device::open(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(Error::fromErrno(errno, "open " + path));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // errno is saved first because close() may overwrite it.
        int err = errno;
        ::close(fd);
        return fail(Error::fromErrno(err, "stat " + path));
    }
    uint64_t size = 0;
    uint32_t sectorBytes = 512;
    dev_t rdev = 0;
    // For a block device the size and logical sector size come from ioctls; if either fails, the
    // size stays 0 or the sector size stays 512.
    if (S_ISBLK(st.st_mode)) {
        rdev = st.st_rdev;
        unsigned long long bytes = 0;
        if (::ioctl(fd, BLKGETSIZE64, &bytes) == 0)
            size = bytes;
        int logical = 0;
        if (::ioctl(fd, BLKSSZGET, &logical) == 0 && logical > 0)
            sectorBytes = static_cast<uint32_t>(logical);
    } else if (S_ISREG(st.st_mode)) {
        size = static_cast<uint64_t>(st.st_size);
    } else {
        ::close(fd);
        return fail(Error::fromErrno(ENODEV, "open " + path));
    }
    return std::shared_ptr<Device>(new Device(fd, path, size, sectorBytes, rdev));
}

Device::Device(int fd, std::string path, uint64_t sizeBytes, uint32_t sectorBytes, dev_t rdev)
    : fd_(fd), path_(std::move(path)), sizeBytes_(sizeBytes), sectorBytes_(sectorBytes), rdev_(rdev)
{
}

// The descriptor is owned by the Device and closed only here.
Device::~Device()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Result<size_t> Device::readAt(uint64_t byteOffset, std::span<std::byte> buffer) const
{
    if (buffer.empty())
        return size_t{0};
    // pread is repeated until the buffer is full, the end is reached (n == 0) or an error occurs,
    // and EINTR is retried. An error after some bytes returns the partial count. A 4096-byte read
    // starting 1024 bytes before the end returns 1024.
    size_t done = 0;
    while (done < buffer.size()) {
        ssize_t n = ::pread(fd_, buffer.data() + done, buffer.size() - done,
                            static_cast<off_t>(byteOffset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (done > 0)
                break; // report what was read; the caller sees a short read
            return fail(Error::fromErrno(errno, "read " + path_ + " at " + std::to_string(byteOffset)));
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    // A success therefore always carries at least one byte unless the buffer was empty; nothing
    // read at all is reported as the end of the disk.
    if (done == 0)
        return fail(Error::fromCode(win::HandleEof, "Reached the end of the disk",
                                    "read " + path_ + " at " + std::to_string(byteOffset)));
    return done;
}

Result<void> Device::readExact(uint64_t byteOffset, std::span<std::byte> buffer) const
{
    auto n = readAt(byteOffset, buffer);
    if (!n)
        return fail(n.error());
    // Any short read, whether from the end of the device or a mid-read error, becomes a ReadFault.
    if (*n < buffer.size())
        return fail(Error::fromCode(win::ReadFault, "Short read",
                                    "read " + path_ + " at " + std::to_string(byteOffset)));
    return {};
}

DeviceRange::DeviceRange(DevicePtr device, uint64_t startByte, uint64_t lengthBytes)
    : device_(std::move(device)), startByte_(startByte), lengthBytes_(lengthBytes)
{
}

Result<size_t> DeviceRange::readAt(uint64_t offset, std::span<std::byte> buffer) const
{
    if (!device_)
        return fail(Error::fromCode(win::InvalidHandle, "No device is open"));
    // Offsets are relative to startByte_, and reads are clipped to the range: with length 1000,
    // offset 900 and a 512-byte buffer, only 100 bytes are read, at startByte_ + 900.
    if (offset >= lengthBytes_)
        return fail(Error::fromCode(win::HandleEof, "Read past the end of the volume"));
    uint64_t room = lengthBytes_ - offset;
    if (buffer.size() > room)
        buffer = buffer.first(static_cast<size_t>(room));
    return device_->readAt(startByte_ + offset, buffer);
}

Result<void> DeviceRange::readExact(uint64_t offset, std::span<std::byte> buffer) const
{
    auto n = readAt(offset, buffer);
    if (!n)
        return fail(n.error());
    if (*n < buffer.size())
        return fail(Error::fromCode(win::ReadFault, "Short read", "volume read at " + std::to_string(offset)));
    return {};
}

} // namespace platform
