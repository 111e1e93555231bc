// The headless half of a preview: from a found file's name and size, and a way to read the
// file's first bytes, decides between the text window, the picture window and nothing, and reads
// a bounded number of bytes so that no preview holds a whole large file in memory.
#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace preview {

struct PreviewLimits {
    uint64_t pictureBytes = 64ULL * 1024 * 1024; // a larger picture is refused
    uint64_t textBytes = 1024ULL * 1024;         // a longer text is shown from its start
};

// Reads the file's first `maxBytes` bytes (fewer only when the file is shorter). The reader that
// found the file supplies it: FAT clusters, NTFS data runs or a RAW hit.
using ReadFront = std::function<platform::Result<QByteArray>(uint64_t maxBytes)>;

struct PreviewContent {
    enum Kind {
        Nothing, // no window: empty file, or a name that matches no extension
        Text,
        Picture,
        Refused, // too large to preview; `message` says so
        Failed,  // the read failed or fell short; `error` says why
    };
    Kind kind = Nothing;
    QString name;            // lower-cased: the caption of the window
    int format = 0;          // picture format number for Picture
    QByteArray bytes;        // what the window is given
    uint64_t fileSizeBytes = 0;
    bool truncated = false;  // Text: only the file's start is shown
    QString message;         // Refused: the text to show
    std::optional<platform::Error> error; // Failed
};

// The name decides first, so a file that will not be shown is never read.
PreviewContent ReadPreview(const QString& name, uint64_t sizeBytes, const ReadFront& readFront,
                           const PreviewLimits& limits = {});

} // namespace preview
