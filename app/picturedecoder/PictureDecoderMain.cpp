// qorvane-picture-decoder FORMAT: decodes one picture of the given format number read from
// standard input and writes it to standard output (see PictureDecoderProtocol.h); the exit code
// is 0 or the reason it was not decoded (preview::PictureFailure). The program runs it for every
// preview, so that a picture which crashes, loops or floods a decoder ends this process only.
#include "app/picturedecoder/AllocationWatch.h"
#include "app/picturedecoder/ImageDecoders.h"
#include "app/picturedecoder/PictureDecoderProtocol.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QThreadPool>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int kUsage = 64;
constexpr int kInputOrOutputFailed = 65;

// A limit the program was started under that is tighter than ours is kept: the decoder cannot
// raise it, and runs under it all the same.
bool limitSelf(int resource, rlim_t soft, rlim_t hard)
{
    rlimit current{};
    if (getrlimit(resource, &current) != 0)
        return false;
    const rlim_t newHard = std::min(hard, current.rlim_max);
    const rlimit limit{std::min({soft, current.rlim_cur, newHard}), newHard};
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

int exitCode(preview::PictureFailure failure)
{
    return static_cast<int>(failure);
}

// 0 when the whole input was read, else the exit code.
int readInput(QByteArray& bytes)
{
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        if (static_cast<uint64_t>(bytes.size()) + got > picture_decoder::kMaxInputBytes)
            return exitCode(preview::PictureFailure::TooLarge);
        bytes.append(buffer, static_cast<qsizetype>(got));
    }
    return std::ferror(stdin) == 0 ? 0 : kInputOrOutputFailed;
}

// A reader refuses a picture whose pixels it could not allocate as if the bytes were wrong.
int failureCode(preview::PictureFailure failure)
{
    if (failure == preview::PictureFailure::Damaged && picture_decoder::AllocationFailed())
        return exitCode(preview::PictureFailure::MemoryLimit);
    return exitCode(failure);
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

int decode(int format)
{
    QByteArray bytes;
    if (const int failed = readInput(bytes); failed != 0)
        return failed;
    const preview::DecodedPicture picture = preview::DecodePicture(bytes, format);
    if (picture.image.isNull())
        return failureCode(picture.failure);
    if (writePicture(picture.image))
        return 0;
    return picture_decoder::AllocationFailed() ? exitCode(preview::PictureFailure::MemoryLimit) : kInputOrOutputFailed;
}

// Qt spreads the smooth scaling and the conversion of a large picture over its global thread pool
// and waits for the parts: a pool thread that cannot start when the address space runs short
// would leave the decoder waiting for ever. Run on a pool thread itself, Qt does that work on it.
int decodeOnPoolThread(int format)
{
    int result = kInputOrOutputFailed;
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->start([&result, format] {
        try {
            result = decode(format);
        } catch (const std::bad_alloc&) { // Qt's containers throw it themselves
            result = exitCode(preview::PictureFailure::MemoryLimit);
        }
    });
    pool->waitForDone();
    return result;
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
    // A C++ allocation that fails ends the decoder at once, with its reason: an exception thrown
    // through a C library's callbacks would end it as a crash.
    std::set_new_handler([] { std::_Exit(exitCode(preview::PictureFailure::MemoryLimit)); });
    QCoreApplication app(argc, argv); // Qt's image plugins are found through the application
    // Qt refuses pictures over 128 MB by default, far below what the address space allows.
    QImageReader::setAllocationLimit(preview::kQtAllocationLimitMiB);
    return decodeOnPoolThread(static_cast<int>(format));
}
