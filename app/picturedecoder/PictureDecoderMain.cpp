// qorvane-picture-decoder FORMAT: decodes one picture of the given format number read from
// standard input and writes it to standard output (see PictureDecoderProtocol.h); the exit code
// is 0 or the reason it was not decoded (preview::PictureFailure). The program runs it for every
// preview, so that a picture which crashes, loops or floods a decoder ends this process only.
#include "app/picturedecoder/ImageDecoders.h"
#include "app/picturedecoder/PictureDecoderProtocol.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kUsage = 64;

bool limitSelf(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit limit{soft, hard};
    return setrlimit(resource, &limit) == 0;
}

// CPU time beyond the soft limit raises SIGXCPU, which ends the process; one second later the
// kernel kills it outright.
bool setLimits()
{
    using namespace picture_decoder;
    return limitSelf(RLIMIT_CPU, kCpuSeconds, kCpuSeconds + 1) &&
           limitSelf(RLIMIT_AS, kAddressSpaceBytes, kAddressSpaceBytes) && limitSelf(RLIMIT_CORE, 0, 0);
}

bool readInput(QByteArray& bytes)
{
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        if (static_cast<uint64_t>(bytes.size()) + got > picture_decoder::kMaxInputBytes)
            return false;
        bytes.append(buffer, static_cast<qsizetype>(got));
    }
    return std::ferror(stdin) == 0;
}

void putU32le(unsigned char* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

bool writePicture(const QImage& decoded)
{
    // RGB32 is ARGB32 with every alpha 0xFF: written as it is, with no second copy of a large picture.
    const bool asItIs = decoded.format() == QImage::Format_ARGB32 || decoded.format() == QImage::Format_RGB32;
    const QImage image = asItIs ? decoded : decoded.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    unsigned char header[picture_decoder::kHeaderBytes];
    putU32le(header, static_cast<uint32_t>(image.width()));
    putU32le(header + 4, static_cast<uint32_t>(image.height()));
    if (std::fwrite(header, 1, sizeof header, stdout) != sizeof header)
        return false;
    const size_t rowBytes = static_cast<size_t>(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)
        if (std::fwrite(image.constScanLine(y), 1, rowBytes, stdout) != rowBytes)
            return false;
    return std::fflush(stdout) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!setLimits()) {
        std::perror("qorvane-picture-decoder: setrlimit");
        return kUsage;
    }
    char* end = nullptr;
    const long format = argc == 2 ? std::strtol(argv[1], &end, 10) : -1;
    if (argc != 2 || end == argv[1] || *end != '\0' || format < 0 || format > 255) {
        std::fprintf(stderr, "usage: qorvane-picture-decoder FORMAT < picture > pixels\n");
        return kUsage;
    }
    QCoreApplication app(argc, argv); // Qt's image plugins are found through the application
    QByteArray bytes;
    if (!readInput(bytes))
        return static_cast<int>(preview::PictureFailure::Damaged);
    const preview::DecodedPicture picture = preview::DecodePicture(bytes, static_cast<int>(format));
    if (picture.image.isNull())
        return static_cast<int>(picture.failure);
    const QSize size = picture.image.size();
    if (size.width() > picture_decoder::kMaxSide || size.height() > picture_decoder::kMaxSide ||
        static_cast<qint64>(size.width()) * size.height() * 4 > picture_decoder::kMaxPixelBytes)
        return static_cast<int>(preview::PictureFailure::Damaged);
    return writePicture(picture.image) ? 0 : static_cast<int>(preview::PictureFailure::Damaged);
}
