// Copy-out and preview reads of RAW hits.
#include "signature/RawScanSession.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint64_t kCopyChunkBytes = 8 << 20;

std::expected<void, RawCopyError> failure(RawCopyError::Kind kind, platform::Error error)
{
    return std::unexpected(RawCopyError{kind, std::move(error)});
}

bool writeAll(int fd, const std::byte* data, size_t length)
{
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

QString RawCopyError::messageText() const
{
    if (kind == Create)
        return QString::fromLatin1(kRawCreateFailedText);
    return QString::fromStdString(error.message());
}

std::expected<void, RawCopyError> RawScanSession::SaveUnits(const QString& path, uint64_t startUnit,
                                                            uint64_t size) const
{
    const QByteArray native = path.toLocal8Bit();
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return failure(RawCopyError::Create, platform::Error::fromErrno(errno, "create " + native.toStdString()));

    std::vector<std::byte> buffer(static_cast<size_t>(std::min(size, kCopyChunkBytes)));
    uint64_t done = 0;
    std::expected<void, RawCopyError> result;
    while (done < size) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(size - done, buffer.size()));
        auto read = device_.readBytes(startUnit * device_.unitBytes() + done, std::span(buffer).first(piece));
        if (!read) {
            result = failure(RawCopyError::Read, read.error());
            break;
        }
        if (!writeAll(fd, buffer.data(), piece)) {
            result = failure(RawCopyError::Write, platform::Error::fromErrno(errno, "write " + native.toStdString()));
            break;
        }
        done += piece;
    }
    if (::close(fd) != 0 && result)
        result = failure(RawCopyError::Write, platform::Error::fromErrno(errno, "close " + native.toStdString()));
    if (!result)
        ::unlink(native.constData()); // ours (O_EXCL): a partial copy must not pass for a recovered file
    return result;
}

std::expected<void, RawCopyError> RawScanSession::SaveHit(const QString& path, uint64_t hitIndex) const
{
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
    const uint64_t length = std::min({hit.size, maxBytes, uint64_t(INT32_MAX)});
    QByteArray bytes(static_cast<qsizetype>(length), '\0');
    auto read = device_.readBytes(hit.startUnit * device_.unitBytes(),
                                  std::span(reinterpret_cast<std::byte*>(bytes.data()), static_cast<size_t>(length)));
    if (!read)
        return std::unexpected(RawCopyError{RawCopyError::Read, read.error()});
    return bytes;
}
