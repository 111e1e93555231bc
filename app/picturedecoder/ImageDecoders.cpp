// The format numbers mapped onto Qt's image readers, and the decoders that Qt lacks.
#include "app/picturedecoder/ImageDecoders.h"

#include "app/picturedecoder/PcxDecoder.h"
#include "app/picturedecoder/PictureHeaderSize.h"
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

DecodedPicture decoded(const QImage& image)
{
    if (image.isNull())
        return failedPicture(PictureFailure::Damaged);
    return {image, PictureFailure::None, {}, {}};
}

bool hasSixteenBitChannels(QImage::Format format)
{
    return format == QImage::Format_RGBA64 || format == QImage::Format_RGBX64 ||
           format == QImage::Format_RGBA64_Premultiplied;
}

// Shrinking a picture of 16 bits a channel makes a premultiplied copy of it at 8 bytes a pixel,
// which beside the picture itself is more than the decoder's address space holds for the largest
// pictures. Brought to 8 bits a channel in place first (premultiplied, the form the shrinking
// works in), it shrinks without a copy of the whole.
QImage toEightBitChannels(QImage image)
{
    if (!image.isNull())
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

// Qt's readers also know sizes that PictureHeaderSize does not read (an icon's pictures, a GIF
// whose screen is 0): a picture over the most pixels is not read at all. One larger than it is
// handed over is read straight at the handed size, which the JPEG reader does in a fraction of
// the time and memory of the whole picture; one of 16 bits a channel is read whole and shrunk
// afterwards, at 8 bits.
DecodedPicture readWithQt(const QByteArray& bytes, const QByteArray& reader)
{
    QByteArray copy = bytes; // QBuffer wants a non-const array; shares the data
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader imageReader(&buffer, reader);
    // Strict: a picture named .jpg that holds other bytes is not shown as something else.
    imageReader.setAutoDetectImageFormat(false);
    const QSize declared = imageReader.size();
    if (declared.isValid() && IsTooLargeToDecode(declared))
        return failedPicture(PictureFailure::TooLarge);
    if (hasSixteenBitChannels(imageReader.imageFormat()))
        return decoded(toEightBitChannels(imageReader.read()));
    if (declared.isValid() && HandedSize(declared) != declared)
        imageReader.setScaledSize(HandedSize(declared));
    return decoded(imageReader.read());
}

DecodedPicture readWithOurs(const QByteArray& bytes, int format)
{
    return decoded(format == FormatPcx ? DecodePcx(bytes) : DecodeTga(bytes));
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

DecodedPicture decodeWhole(const QByteArray& bytes, int format)
{
    if (format == FormatPcx)
        return readWithOurs(bytes, format);
    if (format == FormatWmf)
        return decoded(DecodeWmf(bytes)); // drawn at most 2048 pixels a side
    DecodedPicture picture = failedPicture(PictureFailure::Damaged);
    for (const QByteArray& reader : qtReadersFor(format)) {
        picture = readWithQt(bytes, reader);
        if (picture.failure != PictureFailure::Damaged)
            return picture;
    }
    // Qt reads only uncompressed true-colour TGA files that end in a version-2 footer.
    if (format == FormatTga)
        return readWithOurs(bytes, format);
    return picture;
}

} // namespace

DecodedPicture DecodePicture(const QByteArray& bytes, int format)
{
    if (!canDecodeFormat(format))
        return failedPicture(PictureFailure::FormatNotShown);
    if (format == FormatWmf && LooksLikeEmf(bytes))
        return failedPicture(PictureFailure::Enhanced);
    if (const std::optional<HeaderSize> declared = PictureHeaderSize(bytes, format);
        declared && IsTooLargeToDecode(declared->width, declared->height))
        return failedPicture(PictureFailure::TooLarge);
    DecodedPicture picture = decodeWhole(bytes, format);
    // A reader that could not tell the size before decoding, and our own decoders, hand over a
    // large picture shrunk afterwards.
    const QSize handed = HandedSize(picture.image.size());
    if (!picture.image.isNull() && handed != picture.image.size())
        picture.image = picture.image.scaled(handed, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace preview
