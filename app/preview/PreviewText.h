// The text a text preview shows for a found file's first bytes: up to the first zero byte, as
// UTF-8 when the bytes are valid UTF-8 (the text encoding of Linux locales), else as CP1252; a
// text cut at the preview's bound ends with a line that says so.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace preview {

// `cutAfterBytes` is the preview's bound when the file is longer than what was read, 0 when the
// bytes are the whole file.
QString PreviewText(QByteArrayView bytes, qint64 cutAfterBytes);

} // namespace preview
