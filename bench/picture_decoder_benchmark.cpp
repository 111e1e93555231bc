// Peak memory and CPU time of the picture decoder program on the largest pictures it shows
// (8192 x 8192, the most pixels it decodes): 16-bit PNG and TIFF pictures and 8-bit PNG ones for
// comparison, in flat quadrants (as the tests make them) and in fine gradients (which inflate to
// more work). Each picture is decoded as the preview decodes it: the program run with the picture
// on its standard input, its output read; the figures are the kernel's for that process.
// Usage: picture_decoder_benchmark [--decoder PATH]... [--runs N]
//   PATH: a decoder to measure (default: the one beside this program); given more than once, each
//   picture is decoded by each in turn, so that an older build's and this one's see the same
//   pictures under the same load.
#include "app/picturedecoder/PictureDecoderProtocol.h"
#include "app/preview/PreviewFileTypes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kSide = 8192;

struct Picture {
    const char* name;
    QImage::Format layout;
    const char* writer;
    int format;
    bool gradients;
};

const Picture kPictures[] = {
    {"16-bit RGBA PNG, quadrants", QImage::Format_RGBA64, "png", preview::FormatPng, false},
    {"16-bit RGB PNG, quadrants", QImage::Format_RGBX64, "png", preview::FormatPng, false},
    {"16-bit grey PNG, quadrants", QImage::Format_Grayscale16, "png", preview::FormatPng, false},
    {"16-bit RGB PNG, gradients", QImage::Format_RGBX64, "png", preview::FormatPng, true},
    {"16-bit RGBA TIFF (LZW), quadrants", QImage::Format_RGBA64, "tiff", preview::FormatTiff, false},
    {"16-bit RGB TIFF (LZW), quadrants", QImage::Format_RGBX64, "tiff", preview::FormatTiff, false},
    {"16-bit grey TIFF (LZW), quadrants", QImage::Format_Grayscale16, "tiff", preview::FormatTiff, false},
    {"8-bit RGBA PNG, quadrants", QImage::Format_ARGB32, "png", preview::FormatPng, false},
    {"8-bit RGB PNG, gradients", QImage::Format_RGB32, "png", preview::FormatPng, true},
};

// Red, green, blue and white quadrants; or red across, green down and blue in fine diagonal
// steps, which no row repeats.
QImage makePicture(const Picture& picture)
{
    QImage image(kSide, kSide, picture.gradients ? QImage::Format_RGBX64 : picture.layout);
    if (picture.gradients) {
        for (int y = 0; y < kSide; ++y) {
            auto* row = reinterpret_cast<QRgba64*>(image.scanLine(y));
            for (int x = 0; x < kSide; ++x)
                row[x] = QRgba64::fromRgba64(static_cast<quint16>(x * 8), static_cast<quint16>(y * 8),
                                             static_cast<quint16>(((x + y) % 509) * 128), 0xFFFF);
        }
        return picture.layout == QImage::Format_RGBX64 ? image : image.convertToFormat(picture.layout);
    }
    QPainter painter(&image);
    const int half = kSide / 2;
    painter.fillRect(0, 0, half, half, Qt::red);
    painter.fillRect(half, 0, half, half, Qt::green);
    painter.fillRect(0, half, half, half, Qt::blue);
    painter.fillRect(half, half, half, half, Qt::white);
    return image;
}

bool writePicture(const Picture& picture, const QString& path)
{
    QImageWriter writer(path, picture.writer);
    if (QByteArray(picture.writer) == "tiff")
        writer.setCompression(1); // LZW
    return writer.write(makePicture(picture));
}

struct Run {
    int status = -1;   // the decoder's exit code, or -signal
    QSize shown;       // the picture it handed over
    double cpuSeconds = 0;
    double systemSeconds = 0;
    double peakMiB = 0;
};

Run decode(const QString& decoder, const QString& path, int format)
{
    Run run;
    int out[2];
    const int in = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0 || pipe2(out, O_CLOEXEC) != 0)
        return run;
    const QByteArray program = QFile::encodeName(decoder), formatText = QByteArray::number(format);
    const pid_t child = fork();
    if (child == 0) {
        dup2(in, 0);
        dup2(out[1], 1);
        execl(program.constData(), program.constData(), formatText.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in);
    close(out[1]);
    QByteArray header;
    char buffer[1 << 16];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        if (header.size() < picture_decoder::kHeaderBytes)
            header.append(buffer, std::min<qsizetype>(got, picture_decoder::kHeaderBytes - header.size()));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    if (header.size() == picture_decoder::kHeaderBytes)
        run.shown = QSize(*reinterpret_cast<const int*>(header.constData()), *reinterpret_cast<const int*>(header.constData() + 4));
    const auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    run.systemSeconds = seconds(usage.ru_stime);
    run.cpuSeconds = seconds(usage.ru_utime) + run.systemSeconds;
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

void printLoad(const char* when)
{
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %s: %.1f %.1f %.1f (%ld processors)\n", when, load[0], load[1], load[2], sysconf(_SC_NPROCESSORS_ONLN));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // Qt's TIFF writer is a plugin, found through the application
    QStringList decoders;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--decoder" && i + 1 < argc)
            decoders.append(QString::fromLocal8Bit(argv[++i]));
        else if (arg == "--runs" && i + 1 < argc && std::atoi(argv[i + 1]) > 0)
            runs = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: picture_decoder_benchmark [--decoder PATH]... [--runs N]\n");
            return 2;
        }
    }
    if (decoders.isEmpty())
        decoders.append(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(picture_decoder::kProgramName)));
    QTemporaryDir folder;
    for (int d = 0; d < decoders.size(); ++d) {
        if (!QFile::exists(decoders[d])) {
            std::fprintf(stderr, "picture_decoder_benchmark: no decoder at %s\n", qPrintable(decoders[d]));
            return 1;
        }
        std::printf("decoder %d: %s\n", d + 1, qPrintable(decoders[d]));
    }
    if (!folder.isValid())
        return 1;
    std::printf("CPU limit of the decoder: %d s; %d runs each\n", picture_decoder::kCpuSeconds, runs);
    printLoad("at the start");
    std::printf("%-36s %3s %8s %5s %11s %9s %23s %9s\n", "picture (8192 x 8192)", "dec", "file MB", "exit", "shown",
                "peak MiB", "CPU s (min/median/max)", "of it sys");
    for (const Picture& picture : kPictures) {
        const QString path = folder.filePath(QStringLiteral("picture"));
        if (!writePicture(picture, path)) {
            std::printf("%-36s cannot be written\n", picture.name);
            continue;
        }
        for (int d = 0; d < decoders.size(); ++d) {
            std::vector<Run> done;
            for (int i = 0; i < runs; ++i)
                done.push_back(decode(decoders[d], path, picture.format));
            std::sort(done.begin(), done.end(), [](const Run& a, const Run& b) { return a.cpuSeconds < b.cpuSeconds; });
            const Run& median = done[done.size() / 2];
            double peak = 0;
            for (const Run& run : done)
                peak = std::max(peak, run.peakMiB);
            std::printf("%-36s %3d %8.1f %5d %5dx%-5d %9.0f %7.2f /%6.2f /%6.2f %9.2f\n", picture.name, d + 1,
                        static_cast<double>(QFileInfo(path).size()) / 1e6, median.status, median.shown.width(),
                        median.shown.height(), peak, done.front().cpuSeconds, median.cpuSeconds, done.back().cpuSeconds,
                        median.systemSeconds);
            std::fflush(stdout);
        }
    }
    printLoad("at the end");
    return 0;
}
