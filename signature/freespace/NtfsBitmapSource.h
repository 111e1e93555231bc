// What the NTFS free-space map needs of an NTFS volume: its cluster size and the bytes of its
// $Bitmap (one bit per cluster, every run of the attribute). The NTFS volume reader provides it.
#pragma once

#include "platform/Device.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class NtfsBitmapSource {
public:
    virtual ~NtfsBitmapSource() = default;
    virtual uint64_t clusterBytes() const = 0;
    virtual uint64_t bitmapBytes() const = 0;
    // Reads bitmap bytes at `offset`; a short read or failure leaves those clusters unknown.
    virtual platform::Result<size_t> readBitmap(uint64_t offset, std::span<std::byte> buffer) const = 0;
};

// Opens the $Bitmap of the NTFS volume that lies at volumeStartByte (lengthBytes long) on the
// device; null when the volume or its bitmap cannot be used (then every unit counts as free).
using NtfsBitmapOpener = std::function<std::unique_ptr<NtfsBitmapSource>(
    const platform::DevicePtr& device, uint64_t volumeStartByte, uint64_t lengthBytes)>;

// The opener the RAW scan uses unless a caller gives its own.
NtfsBitmapOpener defaultNtfsBitmapOpener();
