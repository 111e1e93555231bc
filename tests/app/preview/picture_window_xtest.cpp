// The picture window on a real display, read from its widget: it says that it decodes until the
// decoder answers; a decoder that cannot start or that ends abnormally is named with the reason;
// why a picture is not shown is said in the interface language; pictures of 16 bits a channel
// within the most pixels are shown; and a header that declares more pixels is too large in every
// format, whatever the readers make of the rest.
#include "tests/support/DecoderProcesses.h"
#include "tests/support/PictureDecodeWait.h"
#include "tests/support/PictureHeaders.h"
#include "tests/support/PictureTestBytes.h"
#include "tests/support/PictureWindowOpening.h"
#include "tests/support/ShellTestSupport.h"

#include "app/preview/CImageDlg.h"
#include "app/preview/PreviewFileTypes.h"

#include <QLabel>
#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// The headline every decoder failure starts with. The crash rows append a detail line to it, and
// the cannot-start test checks it only as a prefix, because the error text after it depends on the
// system.
const QString kDecoderFailed = QStringLiteral("The picture cannot be shown: the picture decoder failed.");

// 40 x 30 in the four quadrant colours.
QByteArray quadrantsPng() { return picture_bytes::largePicture({40, 30}, QImage::Format_RGB32, "png"); }

} // namespace

class PictureWindowTest : public QObject {
    Q_OBJECT

    TestSettings settings_;
    // The window each dialog is opened against through openPictureWindow. It is shown once in
    // initTestCase and outlives every dialog made in the tests.
    QWidget owner_;

    void open(CImageDlg& dialog, const QByteArray& bytes, const QString& name, int format)
    {
        // Every test opens its dialog through this one helper, so all of them pass the same owner.
        openPictureWindow(dialog, owner_, bytes, name, format);
    }

    // Opens the window on a small picture; returns its decoder, which has not been given the
    // picture's bytes yet (0 when there is none).
    pid_t openOnItsDecoder(CImageDlg& dialog)
    {
        // The child list is taken before opening so that startedDecoder can tell the decoder this
        // opening starts from children that were already running.
        const QList<pid_t> before = childProcesses();
        open(dialog, quadrantsPng(), QStringLiteral("quadrants.png"), preview::FormatPng);
        return startedDecoder(before);
    }

    // The text stands in the window, inside it, wrapped to its width.
    static void expectReadable(const CImageDlg& dialog)
    {
        // Each check applies to the text label, not to a picture. A visible label with no pixmap
        // shows the message in place of any picture. Its geometry must lie inside the dialog.
        // heightForWidth at its own width must not exceed its height, so the wrapped text fits
        // without being cut.
        const QLabel* label = dialog.pictureControl();
        QVERIFY(label->isVisible());
        QVERIFY(label->pixmap().isNull());
        QVERIFY(dialog.rect().contains(label->geometry()));
        QVERIFY(label->heightForWidth(label->width()) <= label->height());
    }

private slots:
    // The language is stored before the owner is shown, so the first window made already has the
    // English setting.
    void initTestCase()
    {
        TestSettings::storeLanguage(QStringLiteral("English"));
        owner_.show();
    }

    // Data rows switch to German or Japanese, so English is stored again before each test; a row
    // cannot leave its language to the next test.
    void init() { TestSettings::storeLanguage(QStringLiteral("English")); }

    void saysItDecodesUntilThePictureArrives_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << QStringLiteral("English") << QStringLiteral("Decoding the picture...");
        QTest::newRow("German") << QStringLiteral("German") << QStringLiteral("Das Bild wird decodiert...");
    }

    // The decoder is held stopped, as one busy with a large picture is, while the window is shown.
    void saysItDecodesUntilThePictureArrives()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        // The language is stored before the dialog is constructed, so the waiting text is produced
        // in that language.
        TestSettings::storeLanguage(language);
        CImageDlg dialog;
        const pid_t decoder = openOnItsDecoder(dialog);
        QVERIFY(decoder != 0);
        // SIGSTOP freezes the decoder before it can answer. While the window is shown it stays in
        // its waiting state, as if decoding were slow.
        QCOMPARE(::kill(decoder, SIGSTOP), 0);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The 300 ms pause gives the window time to finish any work that would replace the waiting
        // text before the text is read.
        QTest::qWait(300);
        QCOMPARE(dialog.pictureControl()->text(), text);
        expectReadable(dialog);
        // A decoder that is only slow is not a failure, so the failure text stays empty.
        QCOMPARE(dialog.failureText(), QString());

        // SIGCONT resumes the same process, which then hands over the 40 x 30 picture. The waiting
        // text is cleared once the picture is shown.
        QCOMPARE(::kill(decoder, SIGCONT), 0);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.shownSize(), QSize(40, 30), kDecodeWait);
        QCOMPARE(dialog.pictureControl()->text(), QString());
        // The pixel (35, 25) lies in the lower right part of the 40 x 30 picture.
        QCOMPARE(dialog.shownImage().pixel(35, 25), picture_bytes::kQuadrantColours[3]);
    }

    void aDecoderThatEndsAbnormallySaysWhy_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QString>("text");
        // strsignal gives the system's own description of the signal, so the expected text matches
        // the platform it runs on in either language.
        const QString crash = QString::fromLocal8Bit(strsignal(SIGSEGV));
        QTest::newRow("crash") << QStringLiteral("English") << int(SIGSEGV)
                               << kDecoderFailed + QStringLiteral("\nThe decoder ended on signal 11 (%1).").arg(crash);
        QTest::newRow("crash, German") << QStringLiteral("German") << int(SIGSEGV)
                                       << QStringLiteral("Das Bild kann nicht angezeigt werden: Der Bilddecoder ist "
                                                         "fehlgeschlagen.\nDer Decoder wurde durch Signal 11 (%1) beendet.")
                                              .arg(crash);
        // SIGXCPU is the signal a process gets on passing its CPU time limit. The expected text
        // names that limit in seconds from picture_decoder::kCpuSeconds.
        QTest::newRow("CPU time limit")
            << QStringLiteral("English") << int(SIGXCPU)
            << QStringLiteral("The picture cannot be shown: decoding it needed more processor time than the preview "
                              "allows.\nThe decoder was stopped by its CPU time limit of %1 s (signal %2).")
                   .arg(picture_decoder::kCpuSeconds)
                   .arg(SIGXCPU);
    }

    void aDecoderThatEndsAbnormallySaysWhy()
    {
        QFETCH(QString, language);
        QFETCH(int, signalNumber);
        QFETCH(QString, text);
        TestSettings::storeLanguage(language);
        CImageDlg dialog;
        const pid_t decoder = openOnItsDecoder(dialog);
        QVERIFY(decoder != 0);
        // The signal is sent before the window is exposed, so the decoder ends before it can
        // produce the picture. Each row's signal then decides which reason is shown.
        QCOMPARE(::kill(decoder, signalNumber), 0);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The wait ends as soon as any failure text appears. The comparison after it then checks
        // the whole text, headline and detail line together.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.failureText().isEmpty(), kDecodeWait);
        QCOMPARE(dialog.pictureControl()->text(), text);
        expectReadable(dialog);
    }

    // As a program copied without the decoder beside it: this test runs itself again from a copy
    // of the test program in a folder of its own, where the copy finds no decoder.
    void aDecoderThatCannotStartSaysWhy()
    {
        const QString decoder = PictureDecodeJob::decoderPath();
        // The decoder is found beside this program, so this is the parent run. It copies the test
        // program into an empty temporary folder and runs only this test there, by name. In that
        // copy the same path check fails and the branch below runs.
        if (QFile::exists(decoder)) {
            QTemporaryDir folder;
            const QString copy = folder.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
            QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
            QProcess child;
            // The child's output and error streams are merged, so a failing child's whole log
            // becomes the message of the QVERIFY2 below.
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(copy, {QStringLiteral("aDecoderThatCannotStartSaysWhy")});
            QVERIFY(child.waitForFinished(kDecodeWait));
            // A QtTest program exits with 0 only when every test it ran passed, so a failure in
            // the copy fails this test here.
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAll().constData());
            // The temporary folder and the copy inside it are removed when the folder goes out of
            // scope on return.
            return;
        }
        CImageDlg dialog;
        open(dialog, quadrantsPng(), QStringLiteral("quadrants.png"), preview::FormatPng);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.failureText().isEmpty(), kDecodeWait);
        const QString text = dialog.pictureControl()->text();
        const QString reason = QStringLiteral("\nThe picture decoder %1 cannot be started: ").arg(decoder);
        // Only the start and the end are checked. The start is the headline and the decoder's
        // path. The end is the system's text for ENOENT followed by a full stop. Anything the
        // window puts between them may vary.
        QVERIFY2(text.startsWith(kDecoderFailed + reason), qPrintable(text));
        QVERIFY2(text.endsWith(QString::fromLocal8Bit(std::strerror(ENOENT)) + u'.'), qPrintable(text));
        expectReadable(dialog);
    }

    // The most pixels that may be decoded, at 16 bits a channel: shown shrunk to the window with
    // their colours in place, as pictures of 8 bits a channel are.
    void picturesOfSixteenBitChannelsAreShown_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        using picture_bytes::largePicture;
        // 8192 x 8192 is 67,108,864 pixels, the 67 megapixels named in the too-large message. The
        // picture is at the limit, not over it.
        const QByteArray rgba = largePicture({8192, 8192}, QImage::Format_RGBA64, "png");
        // The data is checked before use, so a failure points at the test data rather than at the
        // window.
        QCOMPARE(rgba.mid(24, 2), QByteArray("\x10\x06", 2)); // 16 bits, RGBA
        QTest::newRow("8192 x 8192 PNG, RGBA") << rgba << int(preview::FormatPng);
        const QByteArray rgb = largePicture({8192, 8192}, QImage::Format_RGBX64, "png");
        QCOMPARE(rgb.mid(24, 2), QByteArray("\x10\x02", 2)); // 16 bits, RGB
        QTest::newRow("8192 x 8192 PNG, RGB") << rgb << int(preview::FormatPng);
        QTest::newRow("8192 x 8192 TIFF, RGBA") << largePicture({8192, 8192}, QImage::Format_RGBA64, "tiff", 1)
                                                << int(preview::FormatTiff);
    }

    void picturesOfSixteenBitChannelsAreShown()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        CImageDlg dialog;
        open(dialog, bytes, QStringLiteral("deep"), format);
        // The dialog is made 800 x 500, so a picture with sides of 8192 must be shrunk to be
        // shown.
        dialog.resize(800, 500);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The wait ends on either a shown picture or a failure, so a refusal fails at once on the
        // text comparison rather than after the whole timeout.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.shownImage().isNull() || !dialog.failureText().isEmpty(), kDecodeWait);
        QCOMPARE(dialog.pictureControl()->text(), QString());
        const int frame = dialog.pictureControl()->frameWidth();
        // The expected size fits 8192 x 8192 into the dialog less the control's frame on each
        // side. One pixel either way is accepted, since the decoder hands over a picture it has
        // shrunk itself.
        const QSize wanted = CImageDlg::FitPicture({8192, 8192}, dialog.size() - QSize(2 * frame, 2 * frame));
        const QSize shown = dialog.shownSize();
        QVERIFY2(qAbs(shown.width() - wanted.width()) <= 1 && qAbs(shown.height() - wanted.height()) <= 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
        const QString mismatch = picture_bytes::quadrantMismatch(dialog.shownImage(), 8);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void overTheLimitIsTooLarge_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        namespace headers = picture_headers;
        // 65536 x 65536 is 4,294,967,296 pixels, which is 2^32 and so 0 in 32-bit arithmetic. Only
        // a product kept wider than 32 bits is over the limit.
        QTest::newRow("bmp 65536 x 65536") << headers::bmp(65536, 65536) << int(preview::FormatBmp);
        // A negative height gives the row order, as the row name says. Its size is still 9000 x
        // 9000 = 81,000,000 pixels, over the 67,108,864 limit.
        QTest::newRow("bmp 9000 x 9000, rows from the top") << headers::bmp(9000, -9000) << int(preview::FormatBmp);
        QTest::newRow("gif 65535 x 65535") << headers::gif(65535, 65535) << int(preview::FormatGif);
        // The width is the largest 32-bit unsigned value with a height of 1, so the width alone is
        // over the limit.
        QTest::newRow("tiff 4294967295 x 1") << headers::tiff(4294967295u, 1) << int(preview::FormatTiff);
        QTest::newRow("pcx 65536 x 2000") << headers::pcxOfWidestWindow(2000) << int(preview::FormatPcx);
        // A width of 2^31 is 2,147,483,648, one more than the largest signed 32-bit integer.
        QTest::newRow("png 2^31 x 1") << headers::png(1u << 31, 1) << int(preview::FormatPng);
        // 65535 x 65535 is 4,294,836,225 pixels. In the bigtiff row after it, 2^33 x 2^31 = 2^64,
        // which is 0 in 64-bit arithmetic. A check on the product alone would let that row
        // through.
        QTest::newRow("jpeg 65535 x 65535") << headers::jpeg(65535, 65535) << int(preview::FormatJpeg);
        // Sides whose product wraps to a small number in 64 bits.
        QTest::newRow("bigtiff 2^33 x 2^31") << headers::bigTiff(1ULL << 33, 1ULL << 31) << int(preview::FormatTiff);
        // The size is declared by a PNG stored inside an icon: 20000 x 20000 = 400,000,000 pixels.
        QTest::newRow("icon of a png 20000 x 20000") << headers::icon(headers::png(20000, 20000)) << int(preview::FormatIcon);
        // An icon's bitmap header counts twice the picture's height for the image and its mask, so
        // a height of 18000 is a 9000 x 9000 picture.
        QTest::newRow("icon of a bitmap 9000 x 9000")
            << headers::icon(headers::iconBitmap(9000, 18000)) << int(preview::FormatIcon);
    }

    // The reason stands in the interface language, the headline as the detail under it.
    void theReasonIsInTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("too large, German")
            << QStringLiteral("German") << picture_headers::bmp(65536, 65536) << int(preview::FormatBmp)
            << QStringLiteral("Das Bild ist zu groß, um angezeigt zu werden: Die Vorschau decodiert Bilder mit bis zu 67 "
                              "Megapixeln.");
        // 500 bytes of 'z' form no picture in any format, so the decoder reports damaged data. The
        // row checks that this text is translated as well.
        QTest::newRow("damaged, German") << QStringLiteral("German") << QByteArray(500, 'z') << int(preview::FormatPng)
                                         << QStringLiteral("Das Bild kann nicht angezeigt werden: Seine Daten sind "
                                                           "beschädigt oder nicht in diesem Format.");
        QTest::newRow("too large, Japanese")
            << QStringLiteral("Japanese") << picture_headers::gif(65535, 65535) << int(preview::FormatGif)
            << QString::fromUtf16(u"画像が大きすぎるため表示できません: プレビューでデコードできる画像は 67 メガピクセルまでです。");
    }

    void theReasonIsInTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QFETCH(QString, text);
        TestSettings::storeLanguage(language);
        CImageDlg dialog;
        open(dialog, bytes, QStringLiteral("picture"), format);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.failureText().isEmpty(), kDecodeWait);
        // The whole label text is compared, so both the headline and the reason after the colon
        // must be in the stored language.
        QCOMPARE(dialog.pictureControl()->text(), text);
        expectReadable(dialog);
    }

    void overTheLimitIsTooLarge()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        CImageDlg dialog;
        open(dialog, bytes, QStringLiteral("huge"), format);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The wait also ends on a shown picture, so a header a reader accepts fails on the text
        // comparison at once instead of waiting out kDecodeWait.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.failureText().isEmpty() || !dialog.shownImage().isNull(), kDecodeWait);
        // The expected text is the same for every row, whichever format or reader the bytes were
        // meant for.
        QCOMPARE(dialog.pictureControl()->text(),
                 QStringLiteral("The picture is too large to be shown: the preview decodes pictures of up to 67 megapixels."));
        expectReadable(dialog);
    }
};

QTEST_MAIN(PictureWindowTest)
#include "picture_window_xtest.moc"
