// The scanned area of a RAW scan as a row of fixed units: 512 bytes for a partition, the drive's
// own sector size for an optical drive. Area unit u is device unit partitionStart + u, where the
// start counts 512-byte sectors (a partition's start from the partition table; 0 for optical).
#pragma once

#include "platform/Device.h"

#include <cstdint>
#include <span>

class UnitDevice {
public:
    UnitDevice() = default;
    UnitDevice(platform::DevicePtr device, uint64_t partitionStart, uint32_t sectorsPerUnit, uint64_t areaUnits);

    uint32_t unitBytes() const { return sectorsPerUnit_ * 512u; }
    uint32_t sectorsPerUnit() const { return sectorsPerUnit_; }
    uint64_t partitionStart() const { return partitionStart_; }
    uint64_t areaUnits() const { return areaUnits_; }
    // The area's bytes that lie on the device: its last unit may be partial (an image file whose
    // length is not a multiple of the unit), and nothing beyond the device's end is part of a file.
    uint64_t areaBytes() const;
    const platform::DevicePtr& device() const { return device_; }
    explicit operator bool() const { return static_cast<bool>(device_); }

    // Reads `count` units from area unit `unit` into buffer (count x unitBytes bytes). Returns how
    // many units from the first one were read; the rest of the buffer is unspecified. The device's
    // partial last unit counts as read when its bytes up to the device's end were, and reads as
    // zeros beyond that end.
    uint64_t readUnits(uint64_t unit, uint64_t count, std::span<std::byte> buffer) const;
    // Reads `count` units and marks each one that was read whole in `valid`: a failing area in
    // the middle costs single-unit reads, but the units around it are still read.
    void readUnitsChecked(uint64_t unit, uint64_t count, std::span<std::byte> buffer,
                          std::span<uint8_t> valid) const;
    // Reads exactly buffer.size() bytes from the area's byte offset, or fails.
    platform::Result<void> readBytes(uint64_t areaByte, std::span<std::byte> buffer) const;

private:
    uint64_t deviceByte(uint64_t unit) const { return (partitionStart_ + unit) * unitBytes(); }

    platform::DevicePtr device_;
    uint64_t partitionStart_ = 0;
    uint32_t sectorsPerUnit_ = 1;
    uint64_t areaUnits_ = 0;
};
