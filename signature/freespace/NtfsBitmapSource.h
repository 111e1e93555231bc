// What the NTFS free-space map needs of an NTFS volume: its cluster size and the bytes of its
// $Bitmap (one bit per cluster, every run of the attribute). The NTFS volume reader provides it.
#pragma once

#include "platform/Device.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class NtfsBitmapSource {
public:
    virtual ~NtfsBitmapSource() = default;
    virtual uint64_t clusterBytes() const = 0;
    virtual uint64_t bitmapBytes() const = 0;
    // Reads bitmap bytes at `offset`; a short read or failure leaves those clusters unknown.
    virtual platform::Result<size_t> readBitmap(uint64_t offset, std::span<std::byte> buffer) const = 0;
};

// What the RAW scan learns of an NTFS volume before its sweep.
struct NtfsBitmapLoad {
    std::unique_ptr<NtfsBitmapSource> bitmap; // null when the $Bitmap cannot be used: every unit counts as free
    uint64_t volumeBytes = 0;                 // where the volume ends (the area's length when no boot sector says)
    std::string failure;                      // why there is no bitmap, in a user's words
};

// Opens the NTFS volume that lies at volumeStartByte of the device, in a partition lengthBytes
// long, and its $Bitmap.
using NtfsBitmapOpener = std::function<NtfsBitmapLoad(const platform::DevicePtr& device, uint64_t volumeStartByte,
                                                      uint64_t lengthBytes)>;

// The opener the RAW scan uses unless a caller gives its own.
NtfsBitmapOpener defaultNtfsBitmapOpener();
