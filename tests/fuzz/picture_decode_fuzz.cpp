// Fuzz target for the picture decoders that the picture decoder program runs on a found file:
// the first byte of the input picks the format (our PCX and TGA decoders, libwmf, or one of Qt's
// readers), the rest is the file.
#include "app/picturedecoder/ImageDecoders.h"
#include "app/preview/PreviewFileTypes.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

constexpr int kFormats[] = {
    preview::FormatPcx, preview::FormatTga,  preview::FormatWmf,  preview::FormatBmp, preview::FormatGif,
    preview::FormatJpeg, preview::FormatPng, preview::FormatIcon, preview::FormatTiff, preview::FormatWbmp,
};

// Qt finds its image plugins through the application object, as in the decoder program.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "picture_decode_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    ensureApplication();
    const int format = kFormats[data[0] % std::size(kFormats)];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const preview::DecodedPicture picture = preview::DecodePicture(bytes, format);
    // A decoded picture is converted the way the decoder program writes it out.
    if (!picture.image.isNull())
        (void)picture.image.convertToFormat(QImage::Format_ARGB32);
    return 0;
}
