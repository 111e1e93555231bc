// Decoding a text preview's bytes.
#include "app/preview/PreviewText.h"

#include "platform/CodePages.h"

#include <QLocale>
#include <QStringDecoder>

#include <optional>

namespace preview {
namespace {

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A cut can fall inside a character: the bytes of an unfinished last character, left out rather
// than making the whole text look like another encoding.
qsizetype unfinishedTail(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<uint8_t>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: its lead is further back
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

QString PreviewText(QByteArrayView bytes, qint64 cutAfterBytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    const bool cut = cutAfterBytes > 0 && zero < 0;
    const QByteArrayView shown = zero < 0 ? bytes : bytes.first(zero);
    std::optional<QString> text = strictUtf8(cut ? shown.first(shown.size() - unfinishedTail(shown)) : shown);
    if (!text)
        text = platform::fromCp1252({reinterpret_cast<const uint8_t*>(shown.data()), static_cast<size_t>(shown.size())});
    if (cut) {
        const QString limit = QLocale::c().formattedDataSize(cutAfterBytes, 0, QLocale::DataSizeIecFormat);
        *text += QStringLiteral("\n\n[Only the first %1 of this file is shown.]").arg(limit);
    }
    return *text;
}

} // namespace preview
