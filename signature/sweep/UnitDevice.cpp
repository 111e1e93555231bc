// Unit reads with per-unit validity, so that bytes that were never read are never matched.
#include "signature/sweep/UnitDevice.h"

#include <algorithm>

// The unit count is clamped to at least one sector, so unitBytes() is never 0 and the divisions by
// it in readUnits and readUnitsChecked always have a nonzero divisor.
UnitDevice::UnitDevice(platform::DevicePtr device, uint64_t partitionStart, uint32_t sectorsPerUnit,
                       uint64_t areaUnits)
    : device_(std::move(device)), partitionStart_(partitionStart),
      sectorsPerUnit_(std::max<uint32_t>(1, sectorsPerUnit)), areaUnits_(areaUnits)
{
}

uint64_t UnitDevice::readUnits(uint64_t unit, uint64_t count, std::span<std::byte> buffer) const
{
    const uint64_t ub = unitBytes();
    // Nothing is read when there is no device, no units are asked for, or the buffer cannot hold
    // count whole units.
    if (!device_ || count == 0 || buffer.size() < count * ub)
        return 0;
    const uint64_t start = deviceByte(unit);
    // Units that lie wholly past the end of the device cannot be read; don't ask for them.
    if (start >= device_->sizeBytes())
        return 0;
    // Cuts the request to the units that start before the device's end, counting a partial last
    // unit. For example, with 512-byte units, a 10,000-byte device and start 9,216, (784 + 511) /
    // 512 = 2, so a request for 8 units becomes 2.
    count = std::min<uint64_t>(count, (device_->sizeBytes() - start + ub - 1) / ub);
    auto got = device_->readAt(start, buffer.first(static_cast<size_t>(count * ub)));
    if (!got)
        return 0;
    // Only a read that stops mid-unit exactly at the device's end keeps its partial unit. With got
    // = 784 and 512-byte units, bytes 784 to 1023 are zeroed and 2 is returned. A short read
    // elsewhere returns only whole units: 784 / 512 = 1.
    if (*got % ub != 0 && start + *got == device_->sizeBytes()) {
        const size_t end = static_cast<size_t>((*got / ub + 1) * ub);
        std::fill(buffer.begin() + static_cast<ptrdiff_t>(*got), buffer.begin() + static_cast<ptrdiff_t>(end), std::byte{0});
        return end / ub;
    }
    return *got / ub;
}

uint64_t UnitDevice::areaBytes() const
{
    const uint64_t start = deviceByte(0);
    const uint64_t deviceBytes = device_ ? device_->sizeBytes() : 0;
    // With 20 units of 512 bytes (10,240) but only 9,000 device bytes past the start, the result
    // is 9,000. The result is 0 with no device or a start at or past the end.
    return deviceBytes > start ? std::min(areaUnits_ * unitBytes(), deviceBytes - start) : 0;
}

void UnitDevice::readUnitsChecked(uint64_t unit, uint64_t count, std::span<std::byte> buffer,
                                  std::span<uint8_t> valid) const
{
    const uint64_t ub = unitBytes();
    // Every flag is cleared first, so units the loop never reaches, after a break, stay marked
    // unread.
    std::fill(valid.begin(), valid.begin() + static_cast<ptrdiff_t>(count), uint8_t{0});
    uint64_t done = 0;
    while (done < count) {
        uint64_t got = readUnits(unit + done, count - done, buffer.subspan(static_cast<size_t>(done * ub)));
        std::fill_n(valid.begin() + static_cast<ptrdiff_t>(done), got, uint8_t{1});
        done += got;
        if (done >= count)
            break;
        // The unit at `done` failed (or is past the end): try it alone, then go on after it.
        if (deviceByte(unit + done) >= (device_ ? device_->sizeBytes() : 0))
            break;
        // The failing unit gets one single-unit read, and it is skipped whether or not that read
        // works. With count 8, a first read of 3 and a failed retry, valid[3] = 0 and the next
        // bulk read starts at unit 4.
        valid[done] = readUnits(unit + done, 1, buffer.subspan(static_cast<size_t>(done * ub))) == 1;
        ++done;
    }
}

platform::Result<void> UnitDevice::readBytes(uint64_t areaByte, std::span<std::byte> buffer) const
{
    if (!device_)
        return platform::fail(platform::Error::fromCode(platform::win::InvalidHandle, "No device is open"));
    // The area offset is moved onto the device by the same base that deviceByte uses for area unit
    // 0.
    return device_->readExact(partitionStart_ * unitBytes() + areaByte, buffer);
}
