// The picture decoder program as the preview runs it: pictures come back whole; hostile files and
// a decoder that crashes or is stopped by its limits come back as the damaged-picture failure
// while this process goes on; the limits are in place before the decoder reads a byte.
#include "app/preview/PictureDecodeJob.h"
#include "app/picturedecoder/PictureDecoderProtocol.h"
#include "app/preview/PreviewFileTypes.h"
#include "tests/support/SourceFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

Q_DECLARE_METATYPE(preview::DecodedPicture)

namespace {

QByteArray fixture(const char* name)
{
    return sourceFixture(QStringLiteral("pictures/") + QLatin1String(name));
}

// The process ids of this process's children, from every thread's list.
QList<pid_t> childProcesses()
{
    QList<pid_t> pids;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& pid : list.readAll().split(' '))
            if (!pid.trimmed().isEmpty())
                pids.append(static_cast<pid_t>(pid.trimmed().toInt()));
    }
    return pids;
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
    // wall clock), and the preview says the picture cannot be shown.
    void aDecoderOverItsCpuTimeIsStopped()
    {
        const QByteArray bytes = fixture("rectangle-for-sixteen-cpu-seconds.wmf");
        QVERIFY(!bytes.isEmpty());
        PictureDecodeJob job;
        QSignalSpy spy(&job, &PictureDecodeJob::finished);
        job.start(bytes, preview::FormatWmf);
        const preview::DecodedPicture decoded = waitForReport(spy);
        QCOMPARE(decoded.failure, preview::PictureFailure::Damaged);
        QVERIFY2(decoded.detail.contains(QStringLiteral("CPU time limit")) ||
                     decoded.detail.contains(QStringLiteral("took longer than")),
                 qPrintable(decoded.detail));
    }

    // However the decoder ends abnormally, the preview says the picture cannot be shown, and why.
    void anAbnormalEndIsAFailure_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QString>("detail");
        QTest::newRow("crash") << int(SIGSEGV) << QStringLiteral("signal 11");
        QTest::newRow("CPU time limit") << int(SIGXCPU) << QStringLiteral("CPU time limit");
        QTest::newRow("killed") << int(SIGKILL) << QStringLiteral("signal 9");
    }

    void anAbnormalEndIsAFailure()
    {
        QFETCH(int, signalNumber);
        QFETCH(QString, detail);
        const QList<pid_t> before = childProcesses();
        PictureDecodeJob job;
        QSignalSpy spy(&job, &PictureDecodeJob::finished);
        // The decoder waits for its input, which is written only once the event loop runs.
        job.start(QByteArray(1 << 20, 'x'), preview::FormatPng);
        QList<pid_t> started = childProcesses();
        for (pid_t pid : before)
            started.removeAll(pid);
        QCOMPARE(started.size(), 1);
        QCOMPARE(::kill(started.front(), signalNumber), 0);
        const preview::DecodedPicture decoded = waitForReport(spy);
        QCOMPARE(decoded.failure, preview::PictureFailure::Damaged);
        QVERIFY2(decoded.detail.contains(detail), qPrintable(decoded.detail));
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
