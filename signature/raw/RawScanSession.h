// What a RAW scan leaves behind for copy-out and preview: the open device with the scanned
// area's geometry and the hits of the sweep. Hit i is the FileNode whose id is i.
#pragma once

#include "signature/raw/RawHit.h"
#include "platform/DestinationFolder.h"
#include "signature/sweep/UnitDevice.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <vector>

struct RawCopyError {
    enum Kind { NoSuchHit, Create, Write } kind;
    platform::Error error;
};

// What a saved hit holds.
struct RawSaved {
    uint64_t bytes = 0;            // written: the hit's size, clipped to the device's end
    uint64_t unreadableUnits = 0;  // units that could not be read, written as zeros
};

class RawScanSession {
public:
    RawScanSession() = default;
    RawScanSession(UnitDevice device, std::vector<RawHit> hits)
        : device_(std::move(device)), hits_(std::move(hits)) {}

    const UnitDevice& device() const { return device_; }
    const std::vector<RawHit>& hits() const { return hits_; }

    // Writes `size` bytes from area unit `startUnit` into a new file at `path`, clipped to the
    // device's real length (an image whose last sector is partial). An existing file is left
    // alone (Create fails). A unit that cannot be read is written as zeros and counted; a write
    // failure removes the partial file. Copies in bounded chunks, whatever the size.
    // `progress` is told the bytes as they are written.
    std::expected<RawSaved, RawCopyError> SaveUnits(const QString& path, uint64_t startUnit, uint64_t size,
                                                    const platform::WriteProgress& progress = {}) const;
    std::expected<RawSaved, RawCopyError> SaveHit(const QString& path, uint64_t hitIndex,
                                                  const platform::WriteProgress& progress = {}) const;
    // The first min(size, maxBytes) bytes of hit i, for a preview: what SaveHit writes there,
    // units that cannot be read as zeros.
    std::expected<QByteArray, RawCopyError> ReadHit(uint64_t hitIndex, uint64_t maxBytes) const;

private:
    UnitDevice device_;
    std::vector<RawHit> hits_;
};
