// Copy-out and preview reads of RAW hits.
#include "signature/RawScanSession.h"

#include "platform/DestinationFolder.h"

#include <QFileInfo>

#include <algorithm>
#include <unistd.h>

namespace {

// Upper bound on one read and one write during a copy: 8 << 20 is 8 MiB, so memory use stays the
// same however large the hit is.
constexpr uint64_t kCopyChunkBytes = 8 << 20;

// Packs the kind and the platform error into the failed result that the save paths return.
std::expected<void, RawCopyError> failure(RawCopyError::Kind kind, platform::Error error)
{
    return std::unexpected(RawCopyError{kind, std::move(error)});
}

} // namespace

QString RawCopyError::messageText() const
{
    // A Create failure shows the fixed kRawCreateFailedText; NoSuchHit, Read and Write failures
    // show the platform error's own message.
    if (kind == Create)
        return QString::fromLatin1(kRawCreateFailedText);
    return QString::fromStdString(error.message());
}

std::expected<void, RawCopyError> RawScanSession::SaveUnits(const QString& path, uint64_t startUnit,
                                                            uint64_t size) const
{
    // Through the destination writer like every recovered file: a cleaned name, no link followed,
    // given to the invoking user; a file that exists already is refused.
    const QFileInfo target(path);
    platform::DestinationFolder folder(target.absolutePath().toStdString());
    auto out = folder.createFile({}, target.fileName(), platform::ExistingFile::Refuse);
    if (!out)
        return failure(RawCopyError::Create, out.error());

    // The buffer is the smaller of the size and one chunk: a 3 MiB hit gets a 3 MiB buffer, while
    // a 20 MiB hit reuses an 8 MiB one in pieces of 8, 8 and 4 MiB. A zero size makes no loop pass
    // and leaves an empty file.
    std::vector<std::byte> buffer(static_cast<size_t>(std::min(size, kCopyChunkBytes)));
    uint64_t done = 0;
    std::expected<void, RawCopyError> result;
    while (done < size) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(size - done, buffer.size()));
        // The offset is the start unit times the unit's byte size plus what is already copied.
        // With 512-byte units, unit 10 after one chunk reads at 5120 + 8388608.
        auto read = device_.readBytes(startUnit * device_.unitBytes() + done, std::span(buffer).first(piece));
        if (!read) {
            result = failure(RawCopyError::Read, read.error());
            // Leaving the loop keeps the failure in result; the file is still closed and removed
            // below.
            break;
        }
        if (auto written = out->write(std::span<const std::byte>(buffer).first(piece)); !written) {
            result = failure(RawCopyError::Write, written.error());
            break;
        }
        done += piece;
    }
    // Close runs on every path, but its error is recorded only when nothing failed earlier, so the
    // first failure is the one reported.
    if (auto closed = out->close(); !closed && result)
        result = failure(RawCopyError::Write, closed.error());
    if (!result)
        ::unlink(out->path().c_str()); // ours (refused if it existed): a partial copy must not pass for a recovered file
    return result;
}

std::expected<void, RawCopyError> RawScanSession::SaveHit(const QString& path, uint64_t hitIndex) const
{
    // An index past the hits fails with NoSuchHit before any file is created.
    if (hitIndex >= hits_.size())
        return failure(RawCopyError::NoSuchHit,
                       platform::Error::fromCode(platform::win::InvalidParameter, "No such hit"));
    return SaveUnits(path, hits_[hitIndex].startUnit, hits_[hitIndex].size);
}

std::expected<QByteArray, RawCopyError> RawScanSession::ReadHit(uint64_t hitIndex, uint64_t maxBytes) const
{
    if (hitIndex >= hits_.size())
        return std::unexpected(RawCopyError{RawCopyError::NoSuchHit,
                               platform::Error::fromCode(platform::win::InvalidParameter, "No such hit")});
    const RawHit& hit = hits_[hitIndex];
    // The length is capped by the hit's size, the caller's limit and INT32_MAX so it fits a
    // QByteArray. A 10-byte hit with maxBytes 4096 reads 10 bytes.
    const uint64_t length = std::min({hit.size, maxBytes, uint64_t(INT32_MAX)});
    QByteArray bytes(static_cast<qsizetype>(length), '\0');
    auto read = device_.readBytes(hit.startUnit * device_.unitBytes(),
                                  std::span(reinterpret_cast<std::byte*>(bytes.data()), static_cast<size_t>(length)));
    // A failed read returns no partial preview.
    if (!read)
        return std::unexpected(RawCopyError{RawCopyError::Read, read.error()});
    return bytes;
}
