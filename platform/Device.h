// A disk, partition, optical drive or image file opened for reading only. Reads are positional
// (no shared file position), so one Device can serve several readers and threads at once.
#pragma once

#include "platform/Error.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <sys/types.h>

namespace platform {

inline constexpr uint64_t kSectorBytes = 512; // partition tables count in 512-byte sectors

inline constexpr uint64_t sectorsToBytes(uint64_t sectors) { return sectors * kSectorBytes; }

class Device {
public:
    // Opens read-only (never with write access, whatever the caller intends to do later).
    static Result<std::shared_ptr<Device>> open(const std::string& path);

    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device();

    // Reads up to buffer.size() bytes at byteOffset. Returns how many bytes were read: fewer
    // than asked is a short read (the end of the device, or a failing area). Reading nothing at
    // all is an error (HandleEof past the end), never an empty success.
    Result<size_t> readAt(uint64_t byteOffset, std::span<std::byte> buffer) const;
    // Reads exactly buffer.size() bytes or fails; a short read fails with ReadFault.
    Result<void> readExact(uint64_t byteOffset, std::span<std::byte> buffer) const;

    uint64_t sizeBytes() const { return sizeBytes_; }
    uint32_t logicalSectorBytes() const { return sectorBytes_; }
    const std::string& path() const { return path_; }
    // The block device number (st_rdev) when this is a block device, else 0.
    dev_t blockDeviceNumber() const { return rdev_; }

private:
    Device(int fd, std::string path, uint64_t sizeBytes, uint32_t sectorBytes, dev_t rdev);

    int fd_ = -1;
    std::string path_;
    uint64_t sizeBytes_ = 0;
    uint32_t sectorBytes_ = 512;
    dev_t rdev_ = 0;
};

using DevicePtr = std::shared_ptr<Device>;

// A byte range of a device (a partition or volume) that refuses reads past its own end.
class DeviceRange {
public:
    DeviceRange() = default;
    DeviceRange(DevicePtr device, uint64_t startByte, uint64_t lengthBytes);

    Result<size_t> readAt(uint64_t offset, std::span<std::byte> buffer) const;
    Result<void> readExact(uint64_t offset, std::span<std::byte> buffer) const;

    const DevicePtr& device() const { return device_; }
    uint64_t startByte() const { return startByte_; }
    uint64_t lengthBytes() const { return lengthBytes_; }
    explicit operator bool() const { return static_cast<bool>(device_); }

private:
    DevicePtr device_;
    uint64_t startByte_ = 0;
    uint64_t lengthBytes_ = 0;
};

} // namespace platform
