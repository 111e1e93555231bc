// The format numbers mapped onto Qt's image readers, and the decoders that Qt lacks.
#include "app/picturedecoder/ImageDecoders.h"

#include "app/picturedecoder/PcxDecoder.h"
#include "app/picturedecoder/PictureHeaderSize.h"
#include "app/picturedecoder/SixteenBitPng.h"
#include "app/picturedecoder/SixteenBitTiff.h"
#include "app/picturedecoder/TgaDecoder.h"
#include "app/preview/PreviewFileTypes.h"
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

// Qt's readers also know sizes that PictureHeaderSize does not read (a GIF whose screen is 0): a
// picture over the most pixels is not read at all. One larger than it is handed over is read
// straight at the handed size, which the JPEG reader does in a fraction of the time and memory of
// the whole picture. A reader that could not read the header has nothing else to tell: asked for
// the pixels' format then, some answer with a value they never set.
DecodedPicture readWithQt(const QByteArray& bytes, const QByteArray& reader)
{
    QByteArray copy = bytes; // QBuffer wants a non-const array; shares the data
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader imageReader(&buffer, reader);
    // Strict: a picture named .jpg that holds other bytes is not shown as something else.
    imageReader.setAutoDetectImageFormat(false);
    const QSize declared = imageReader.size();
    if (!declared.isValid())
        return decoded(imageReader.read());
    if (IsTooLargeToDecode(declared))
        return failedPicture(PictureFailure::TooLarge);
    if (HandedSize(declared) != declared)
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
    std::optional<DecodedPicture> sixteenBit;
    if (format == FormatPng)
        sixteenBit = DecodeSixteenBitPng(bytes);
    else if (format == FormatTiff)
        sixteenBit = DecodeSixteenBitTiff(bytes);
    if (sixteenBit)
        return *sixteenBit;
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
