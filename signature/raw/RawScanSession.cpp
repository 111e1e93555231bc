// Copy-out and preview reads of RAW hits.
#include "signature/raw/RawScanSession.h"

#include "platform/DestinationFolder.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr uint64_t kCopyChunkBytes = 8 << 20;

std::unexpected<RawCopyError> failure(RawCopyError::Kind kind, platform::Error error)
{
    return std::unexpected(RawCopyError{kind, std::move(error)});
}

// Reads a chunk of whole units (the last one may be cut by the device's end); when the read
// fails, unit by unit, with the units that fail set to zero. Returns the units zeroed.
uint64_t readOrZero(const UnitDevice& device, uint64_t areaByte, std::span<std::byte> chunk)
{
    if (device.readBytes(areaByte, chunk))
        return 0;
    const uint64_t unitBytes = device.unitBytes();
    uint64_t zeroed = 0;
    for (uint64_t at = 0; at < chunk.size(); at += unitBytes) {
        auto unit = chunk.subspan(static_cast<size_t>(at), static_cast<size_t>(std::min<uint64_t>(unitBytes, chunk.size() - at)));
        if (!device.readBytes(areaByte + at, unit)) {
            std::fill(unit.begin(), unit.end(), std::byte{0});
            ++zeroed;
        }
    }
    return zeroed;
}

} // namespace

std::expected<RawSaved, RawCopyError> RawScanSession::SaveUnits(const QString& path, uint64_t startUnit,
                                                                 uint64_t size,
                                                                 const platform::WriteProgress& progress) const
{
    // Through the destination writer like every recovered file: a cleaned name, no link followed,
    // given to the invoking user; a file that exists already is refused.
    const QFileInfo target(path);
    platform::DestinationFolder folder(target.absolutePath().toStdString(), progress);
    auto out = folder.createFile({}, target.fileName(), platform::ExistingFile::Refuse);
    if (!out)
        return failure(RawCopyError::Create, out.error());

    // The sweep already ends every hit at the device's end; the device may have shrunk since
    // the scan (a disk that lost its last sectors, an image cut short).
    const uint64_t startByte = startUnit * device_.unitBytes();
    const uint64_t areaStart = device_.partitionStart() * device_.unitBytes();
    const uint64_t deviceBytes = device_ ? device_.device()->sizeBytes() : 0;
    const uint64_t available = deviceBytes > areaStart + startByte ? deviceBytes - areaStart - startByte : 0;
    size = std::min(size, available);

    std::vector<std::byte> buffer(static_cast<size_t>(std::min(size, kCopyChunkBytes)));
    uint64_t done = 0;
    std::expected<RawSaved, RawCopyError> result = RawSaved{};
    while (done < size) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(size - done, buffer.size()));
        const auto chunk = std::span(buffer).first(piece);
        result->unreadableUnits += readOrZero(device_, startByte + done, chunk);
        if (auto written = out->write(chunk); !written) {
            result = failure(RawCopyError::Write, written.error());
            break;
        }
        done += piece;
    }
    if (result)
        result->bytes = done;
    // A file that is not closed is removed (it is ours: an existing one was refused), so a
    // partial copy never passes for a recovered file.
    if (auto closed = result ? out->close() : platform::Result<void>{}; !closed)
        result = failure(RawCopyError::Write, closed.error());
    return result;
}

std::expected<RawSaved, RawCopyError> RawScanSession::SaveHit(const QString& path, uint64_t hitIndex,
                                                               const platform::WriteProgress& progress) const
{
    if (hitIndex >= hits_.size())
        return failure(RawCopyError::NoSuchHit,
                       platform::Error::fromCode(platform::win::InvalidParameter, "No such hit"));
    return SaveUnits(path, hits_[hitIndex].startUnit, hits_[hitIndex].size, progress);
}

std::expected<QByteArray, RawCopyError> RawScanSession::ReadHit(uint64_t hitIndex, uint64_t maxBytes) const
{
    if (hitIndex >= hits_.size())
        return std::unexpected(RawCopyError{RawCopyError::NoSuchHit,
                               platform::Error::fromCode(platform::win::InvalidParameter, "No such hit")});
    const RawHit& hit = hits_[hitIndex];
    const uint64_t length = std::min({hit.size, maxBytes, uint64_t(INT32_MAX)});
    QByteArray bytes(static_cast<qsizetype>(length), '\0');
    // The preview shows what a recovery writes: units that cannot be read are zeros there, and
    // a partly readable hit is shown rather than refused.
    (void)readOrZero(device_, hit.startUnit * device_.unitBytes(),
                     std::span(reinterpret_cast<std::byte*>(bytes.data()), static_cast<size_t>(length)));
    return bytes;
}
