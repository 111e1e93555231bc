// The format numbers mapped onto Qt's image readers, and the decoders that Qt lacks.
#include "app/picturedecoder/ImageDecoders.h"

#include "app/picturedecoder/PcxDecoder.h"
#include "app/preview/PreviewFileTypes.h"
#include "app/picturedecoder/TgaDecoder.h"
#include "app/picturedecoder/WmfDecoder.h"

#include <QBuffer>
#include <QImageReader>

namespace preview {
namespace {

// Qt's reader names for a format number; icons are tried as icons and then as cursors.
QList<QByteArray> qtReadersFor(int format)
{
    switch (format) {
    case FormatBmp: return {"bmp"};
    case FormatGif: return {"gif"};
    case FormatJpeg: return {"jpeg"};
    case FormatPng: return {"png"};
    case FormatIcon: return {"ico", "cur"};
    case FormatTiff: return {"tiff"};
    case FormatTga: return {"tga"};
    case FormatWbmp: return {"wbmp"};
    default: return {};
    }
}

QImage readWithQt(const QByteArray& bytes, const QByteArray& reader)
{
    QByteArray copy = bytes; // QBuffer wants a non-const array; shares the data
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader imageReader(&buffer, reader);
    // Strict: a picture named .jpg that holds other bytes is not shown as something else.
    imageReader.setAutoDetectImageFormat(false);
    return imageReader.read();
}

// Whether pictures of this format number can be decoded at all on this system.
bool canDecodeFormat(int format)
{
    if (format == FormatPcx || format == FormatTga || format == FormatWmf)
        return true;
    const QList<QByteArray> readers = qtReadersFor(format);
    const QList<QByteArray> supported = QImageReader::supportedImageFormats();
    return !readers.isEmpty() && supported.contains(readers.first());
}

} // namespace

DecodedPicture DecodePicture(const QByteArray& bytes, int format)
{
    if (!canDecodeFormat(format))
        return failedPicture(PictureFailure::FormatNotShown);
    if (format == FormatWmf && LooksLikeEmf(bytes))
        return failedPicture(PictureFailure::Enhanced);
    QImage image;
    if (format == FormatPcx)
        image = DecodePcx(bytes);
    if (format == FormatWmf)
        image = DecodeWmf(bytes);
    for (const QByteArray& reader : qtReadersFor(format)) {
        if (!image.isNull())
            break;
        image = readWithQt(bytes, reader);
    }
    // Qt reads only uncompressed true-colour TGA files that end in a version-2 footer.
    if (image.isNull() && format == FormatTga)
        image = DecodeTga(bytes);
    if (image.isNull())
        return failedPicture(PictureFailure::Damaged);
    return {image, PictureFailure::None, {}, {}};
}

} // namespace preview
