// What a RAW scan leaves behind for copy-out and preview: the open device with the scanned
// area's geometry and the hits of the sweep. Hit i is the FileNode whose id is i.
#pragma once

#include "signature/RawHit.h"
#include "signature/UnitDevice.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <vector>

inline constexpr const char* kRawCreateFailedText = "Error creating file to recovery";

struct RawCopyError {
    enum Kind { NoSuchHit, Create, Read, Write } kind;
    platform::Error error;
    // The message box text: the creation failure keeps its own words; other failures the host's.
    QString messageText() const;
};

class RawScanSession {
public:
    RawScanSession() = default;
    RawScanSession(UnitDevice device, std::vector<RawHit> hits)
        : device_(std::move(device)), hits_(std::move(hits)) {}

    const UnitDevice& device() const { return device_; }
    const std::vector<RawHit>& hits() const { return hits_; }

    // Writes `size` bytes from area unit `startUnit` into a new file at `path`. An existing file
    // is left alone (Create fails). A short read or write is a failure, and the partial file is
    // removed. Copies in bounded chunks, whatever the size.
    std::expected<void, RawCopyError> SaveUnits(const QString& path, uint64_t startUnit, uint64_t size) const;
    std::expected<void, RawCopyError> SaveHit(const QString& path, uint64_t hitIndex) const;
    // The first min(size, maxBytes) bytes of hit i, for a preview.
    std::expected<QByteArray, RawCopyError> ReadHit(uint64_t hitIndex, uint64_t maxBytes) const;

private:
    UnitDevice device_;
    std::vector<RawHit> hits_;
};
