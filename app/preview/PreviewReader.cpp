// The choice of preview window and the bounded read of the file's start.
#include "app/preview/PreviewReader.h"

#include "app/preview/PreviewFileTypes.h"

#include <algorithm>

namespace preview {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;

QString tooLargeMessage(uint64_t sizeBytes, uint64_t limitBytes)
{
    return QStringLiteral("The picture is too large to preview (%1 MiB; a preview holds at most %2 MiB).")
        .arg(static_cast<double>(sizeBytes) / kMiB, 0, 'f', 1)
        .arg(static_cast<double>(limitBytes) / kMiB, 0, 'f', 0);
}

// Reads exactly `wanted` bytes: a reader that returns fewer ends the preview with an error (a
// short read never shows a silently cut file); one that returns more is not trusted beyond it.
platform::Result<QByteArray> readExactly(const ReadFront& readFront, uint64_t wanted)
{
    auto bytes = readFront(wanted);
    if (!bytes)
        return bytes;
    if (static_cast<uint64_t>(bytes->size()) < wanted) {
        return platform::fail(platform::Error::fromCode(
            platform::win::HandleEof,
            "the file's data ended after " + std::to_string(bytes->size()) + " of " +
                std::to_string(wanted) + " bytes",
            "preview read"));
    }
    bytes->truncate(static_cast<qsizetype>(wanted));
    return bytes;
}

} // namespace

PreviewContent ReadPreview(const QString& name, uint64_t sizeBytes, const ReadFront& readFront,
                           const PreviewLimits& limits)
{
    PreviewContent content;
    content.name = name;
    content.fileSizeBytes = sizeBytes;
    const bool text = IsTextFile(content.name);
    const int format = text ? 0 : GetImageType(content.name);
    if (sizeBytes == 0 || (!text && format == 0))
        return content;

    if (!text && sizeBytes > limits.pictureBytes) {
        content.kind = PreviewContent::Refused;
        content.format = format;
        content.message = tooLargeMessage(sizeBytes, limits.pictureBytes);
        return content;
    }
    const uint64_t wanted = text ? std::min(sizeBytes, limits.textBytes) : sizeBytes;
    auto bytes = readExactly(readFront, wanted);
    if (!bytes) {
        content.kind = PreviewContent::Failed;
        content.error = bytes.error();
        return content;
    }
    content.kind = text ? PreviewContent::Text : PreviewContent::Picture;
    content.format = format;
    content.bytes = std::move(*bytes);
    content.truncated = text && wanted < sizeBytes;
    return content;
}

} // namespace preview
