// The picture decoder program as the preview runs it: pictures come back whole, and large ones
// (far over Qt's own limit) shrunk in proportion, 16-bit ones without ever being held whole; a
// picture with more pixels than may be decoded is too large, hostile files are damaged, and a
// decoder that crashes or is stopped by its time, CPU or memory limit says which, while this
// process goes on; the limits are in place before the decoder reads a byte.
#include "app/preview/PictureDecodeJob.h"
#include "app/picturedecoder/PictureDecoderProtocol.h"
#include "app/preview/PreviewFileTypes.h"
#include "tests/support/DecoderProcesses.h"
#include "tests/support/PictureTestBytes.h"
#include "tests/support/SourceFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

Q_DECLARE_METATYPE(preview::DecodedPicture)
Q_DECLARE_METATYPE(preview::PictureFailure)

namespace {

QByteArray fixture(const char* name)
{
    return sourceFixture(QStringLiteral("pictures/") + QLatin1String(name));
}

// The job's one report; a null failure-less picture when it never came.
preview::DecodedPicture waitForReport(QSignalSpy& spy)
{
    if (spy.isEmpty() && !spy.wait(picture_decoder::kWallClockMilliseconds + 5000))
        return {};
    return qvariant_cast<preview::DecodedPicture>(spy.takeFirst().at(0));
}

} // namespace

class PictureDecodeJobTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<preview::DecodedPicture>();
        QVERIFY2(QFile::exists(PictureDecodeJob::decoderPath()), qPrintable(PictureDecodeJob::decoderPath()));
    }

    void returnsThePicture()
    {
        QImage picture(300, 7, QImage::Format_ARGB32);
        picture.fill(qRgba(10, 20, 30, 40));
        picture.setPixel(299, 6, qRgba(200, 100, 50, 255));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));

        PictureDecodeJob job;
        QSignalSpy spy(&job, &PictureDecodeJob::finished);
        job.start(png, preview::FormatPng);
        const preview::DecodedPicture decoded = waitForReport(spy);
        QCOMPARE(decoded.failure, preview::PictureFailure::None);
        QCOMPARE(decoded.image.convertToFormat(QImage::Format_ARGB32), picture);
    }

    void hostileFilesAreFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        QTest::newRow("run of 0, 65535-byte lines (pcx)") << fixture("zero-run-wide-lines.pcx") << int(preview::FormatPcx);
        // A fuzz finding: a header that had libwmf allocate 1.6 GiB for its largest record.
        QTest::newRow("largest record of 1.6 GiB (wmf)") << fixture("largest-record-of-1-6-gib.wmf") << int(preview::FormatWmf);
    }

    void hostileFilesAreFailures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QVERIFY(!bytes.isEmpty());
        PictureDecodeJob job;
        QSignalSpy spy(&job, &PictureDecodeJob::finished);
        job.start(bytes, format);
        const preview::DecodedPicture decoded = waitForReport(spy);
        QCOMPARE(decoded.failure, preview::PictureFailure::Damaged);
        QVERIFY(decoded.image.isNull());
    }

    // A fuzz finding: libwmf draws this 61-byte metafile for about 16 s of CPU time. The decoder is
    // stopped by its CPU limit (or, on a machine too busy to give it that time, by the caller's
    // wall clock), and the preview says which.
    void aDecoderOverItsCpuTimeIsStopped()
    {
        const QByteArray bytes = fixture("rectangle-for-sixteen-cpu-seconds.wmf");
        QVERIFY(!bytes.isEmpty());
        PictureDecodeJob job;
        QSignalSpy spy(&job, &PictureDecodeJob::finished);
        job.start(bytes, preview::FormatWmf);
        const preview::DecodedPicture decoded = waitForReport(spy);
        QVERIFY2(decoded.failure == preview::PictureFailure::CpuLimit || decoded.failure == preview::PictureFailure::TimeLimit,
                 qPrintable(decoded.text.english() + QStringLiteral(" / ") + decoded.detail.english()));
        QVERIFY2(decoded.detail.english().contains(QStringLiteral("CPU time limit")) ||
                     decoded.detail.english().contains(QStringLiteral("took longer than")),
                 qPrintable(decoded.detail.english()));
    }

    // Photos as phones and cameras take them, far over the 128 MB Qt allows a picture by default,
    // are decoded and handed over shrunk in proportion to as many pixels as may be handed over,
    // with their colours where they were; a picture of exactly the most pixels is decoded too.
    void largePicturesAreShown_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("quadrants");
        using picture_bytes::largePicture;
        QTest::newRow("8000 x 6000 JPEG, 48 megapixels")
            << largePicture({8000, 6000}, QImage::Format_RGB888, "jpeg") << int(preview::FormatJpeg) << QSize(8000, 6000) << true;
        QTest::newRow("7000 x 7000 PNG with alpha, 49 megapixels")
            << largePicture({7000, 7000}, QImage::Format_ARGB32, "png") << int(preview::FormatPng) << QSize(7000, 7000) << true;
        QTest::newRow("8192 x 8192 PNG, the most pixels decoded")
            << largePicture({8192, 8192}, QImage::Format_Mono, "png") << int(preview::FormatPng) << QSize(8192, 8192) << false;
    }

    void largePicturesAreShown()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QFETCH(QSize, picture);
        QFETCH(bool, quadrants);
        QVERIFY2(bytes.size() < 1024 * 1024, qPrintable(QString::number(bytes.size())));
        PictureDecodeJob job;
        QSignalSpy spy(&job, &PictureDecodeJob::finished);
        job.start(bytes, format);
        const preview::DecodedPicture decoded = waitForReport(spy);
        QCOMPARE(decoded.failure, preview::PictureFailure::None);
        const QSize handed = decoded.image.size();
        const qint64 pixels = static_cast<qint64>(handed.width()) * handed.height();
        QVERIFY2(pixels <= preview::kMaxHandedPixels && pixels > preview::kMaxHandedPixels * 99 / 100,
                 qPrintable(QStringLiteral("%1 x %2").arg(handed.width()).arg(handed.height())));
        // In proportion: within a pixel of the picture's own shape.
        QVERIFY(qAbs(static_cast<qint64>(handed.width()) * picture.height() - static_cast<qint64>(handed.height()) * picture.width())
                <= qMax(picture.width(), picture.height()));
        if (!quadrants)
            return;
        const QString mismatch = picture_bytes::quadrantMismatch(decoded.image, 8);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // The most pixels that may be decoded, at 16 bits a channel (512 MiB at 8 bytes a pixel),
    // decoded within a quarter of the decoder's address space: read a row at a time and shrunk
    // while read, never held whole.
    void sixteenBitPicturesAreNeverHeldWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("quadrants");
        using picture_bytes::largePicture;
        QTest::newRow("PNG, RGBA") << largePicture({8192, 8192}, QImage::Format_RGBA64, "png") << int(preview::FormatPng)
                                   << true;
        QTest::newRow("PNG, grey") << largePicture({8192, 8192}, QImage::Format_Grayscale16, "png")
                                   << int(preview::FormatPng) << false;
        QTest::newRow("TIFF, RGB") << largePicture({8192, 8192}, QImage::Format_RGBX64, "tiff", 1)
                                   << int(preview::FormatTiff) << true;
    }

    void sixteenBitPicturesAreNeverHeldWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QFETCH(bool, quadrants);
        const QList<pid_t> before = childProcesses();
        PictureDecodeJob job;
        QSignalSpy spy(&job, &PictureDecodeJob::finished);
        job.start(bytes, format);
        const pid_t decoder = startedDecoder(before);
        QVERIFY(decoder != 0);
        const rlimit quarter{picture_decoder::kAddressSpaceBytes / 4, picture_decoder::kAddressSpaceBytes / 4};
        QCOMPARE(::prlimit(decoder, RLIMIT_AS, &quarter, nullptr), 0);
        const preview::DecodedPicture decoded = waitForReport(spy);
        QCOMPARE(decoded.failure, preview::PictureFailure::None);
        QCOMPARE(decoded.image.size(), QSize(4096, 4096));
        if (quadrants) {
            const QString mismatch = picture_bytes::quadrantMismatch(decoded.image, 1);
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        }
    }

    // One pixel over the most that may be decoded, or a header that asks for far more: too large,
    // said before a pixel is decoded, and never called damaged.
    void picturesOverTheLimitAreTooLarge_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        QTest::newRow("8193 x 8192 PNG") << picture_bytes::largePicture({8193, 8192}, QImage::Format_Mono, "png")
                                         << int(preview::FormatPng);
        // Headers alone: the decoders read the size before the pixels.
        QByteArray pcx(128, '\0');
        pcx[0] = 0x0A, pcx[2] = 1, pcx[3] = 1, pcx[65] = 1;
        picture_bytes::putU16(pcx, 8, 8192), picture_bytes::putU16(pcx, 10, 8191), picture_bytes::putU16(pcx, 66, 1026);
        QTest::newRow("8193 x 8192 PCX header") << pcx << int(preview::FormatPcx);
        QByteArray tga(18, '\0');
        tga[2] = 2, tga[16] = 24;
        picture_bytes::putU16(tga, 12, 65535), picture_bytes::putU16(tga, 14, 65535);
        QTest::newRow("65535 x 65535 TGA header") << tga << int(preview::FormatTga);
    }

    void picturesOverTheLimitAreTooLarge()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        PictureDecodeJob job;
        QSignalSpy spy(&job, &PictureDecodeJob::finished);
        job.start(bytes, format);
        const preview::DecodedPicture decoded = waitForReport(spy);
        QCOMPARE(decoded.failure, preview::PictureFailure::TooLarge);
        QCOMPARE(decoded.text, preview::pictureFailureText(preview::PictureFailure::TooLarge));
        QVERIFY(decoded.text.english().contains(QStringLiteral("too large")));
        QVERIFY(decoded.image.isNull());
    }

    // However the decoder ends abnormally, the preview says the picture cannot be shown, and why:
    // never that it is damaged, which only a decoder that read the bytes and refused them says.
    // A stopped decoder uses no CPU time: the caller's wall clock ends it.
    void anAbnormalEndSaysWhy_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<preview::PictureFailure>("failure");
        QTest::addColumn<QString>("detail");
        QTest::newRow("crash") << int(SIGSEGV) << preview::PictureFailure::DecoderFailed << QStringLiteral("signal 11");
        QTest::newRow("CPU time limit") << int(SIGXCPU) << preview::PictureFailure::CpuLimit
                                        << QStringLiteral("CPU time limit");
        QTest::newRow("killed") << int(SIGKILL) << preview::PictureFailure::DecoderFailed << QStringLiteral("signal 9");
        QTest::newRow("wall-clock limit") << int(SIGSTOP) << preview::PictureFailure::TimeLimit
                                          << QStringLiteral("took longer than");
    }

    void anAbnormalEndSaysWhy()
    {
        QFETCH(int, signalNumber);
        QFETCH(preview::PictureFailure, failure);
        QFETCH(QString, detail);
        const QList<pid_t> before = childProcesses();
        PictureDecodeJob job;
        QSignalSpy spy(&job, &PictureDecodeJob::finished);
        // The decoder waits for its input, which is written only once the event loop runs.
        job.start(QByteArray(1 << 20, 'x'), preview::FormatPng);
        const pid_t decoder = startedDecoder(before);
        QVERIFY(decoder != 0);
        QCOMPARE(::kill(decoder, signalNumber), 0);
        const preview::DecodedPicture decoded = waitForReport(spy);
        QCOMPARE(decoded.failure, failure);
        QCOMPARE(decoded.text, preview::pictureFailureText(failure));
        QVERIFY2(!decoded.text.english().contains(QStringLiteral("damaged")), qPrintable(decoded.text.english()));
        QVERIFY2(decoded.detail.english().contains(detail), qPrintable(decoded.detail.english()));
    }

    // A decoder whose address space runs short (here: a limit the program was started under,
    // tighter than its own) says so, however the reader that ran out reported it.
    void aDecoderOutOfMemorySaysSo()
    {
        const QByteArray photo = picture_bytes::largePicture(QSize(8000, 6000), QImage::Format_RGB888, "jpeg");
        const QList<pid_t> before = childProcesses();
        PictureDecodeJob job;
        QSignalSpy spy(&job, &PictureDecodeJob::finished);
        job.start(photo, preview::FormatJpeg);
        const pid_t decoder = startedDecoder(before);
        QVERIFY(decoder != 0);
        const rlimit tight{150ULL << 20, 150ULL << 20};
        QCOMPARE(::prlimit(decoder, RLIMIT_AS, &tight, nullptr), 0);
        const preview::DecodedPicture decoded = waitForReport(spy);
        QCOMPARE(decoded.failure, preview::PictureFailure::MemoryLimit);
        QCOMPARE(decoded.text, preview::pictureFailureText(preview::PictureFailure::MemoryLimit));
    }

    // The decoder sets its CPU time and address space limits before it reads its input: seen from
    // outside while it still waits for that input.
    void limitsAreSetBeforeDecoding()
    {
        QProcess decoder;
        decoder.start(PictureDecodeJob::decoderPath(), {QString::number(preview::FormatPng)});
        QVERIFY(decoder.waitForStarted());
        const QString limitsFile = QStringLiteral("/proc/%1/limits").arg(decoder.processId());
        const auto limit = [&](const char* name) {
            QFile file(limitsFile);
            if (!file.open(QIODevice::ReadOnly))
                return QStringList();
            for (const QByteArray& line : file.readAll().split('\n'))
                if (line.startsWith(name))
                    return QString::fromLatin1(line.mid(26)).simplified().split(u' ');
            return QStringList();
        };
        QTRY_COMPARE(limit("Max cpu time").value(0), QString::number(picture_decoder::kCpuSeconds));
        QCOMPARE(limit("Max address space").value(0), QString::number(picture_decoder::kAddressSpaceBytes));
        decoder.closeWriteChannel();
        QVERIFY(decoder.waitForFinished());
        QCOMPARE(decoder.exitCode(), int(preview::PictureFailure::Damaged));
    }

    // A new decode ends the one before, which never reports.
    void aNewDecodeReplacesTheOldOne()
    {
        PictureDecodeJob job;
        QSignalSpy spy(&job, &PictureDecodeJob::finished);
        job.start(QByteArray(1 << 20, 'x'), preview::FormatPng);
        job.start(fixture("zero-run-wide-lines.pcx"), preview::FormatPcx);
        waitForReport(spy);
        QTest::qWait(200);
        QCOMPARE(spy.size(), 0);
    }
};

QTEST_MAIN(PictureDecodeJobTest)
#include "picture_decode_job_uitest.moc"
