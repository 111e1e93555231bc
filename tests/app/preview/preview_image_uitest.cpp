// The picture preview window offscreen: every format number decodes (in the picture decoder
// program) a picture made here with the right content and size, large pictures are fitted by the
// window's arithmetic inside the control's frame, and a picture that cannot be shown, hostile ones
// included, says so in full instead of showing the one before.
#include "tests/support/PictureDecodeWait.h"

#include "app/preview/CImageDlg.h"
#include "app/preview/PreviewFileTypes.h"
#include "tests/support/PictureTestBytes.h"
#include "tests/support/PictureWindowOpening.h"
#include "tests/support/SourceFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QtTest>

namespace {

using picture_bytes::kQuadrantColours;

// 40 x 30 in four coloured quadrants (black and white ones for a two-colour format).
QImage quadrants(bool twoColours = false)
{
    // The quadrant index adds 1 on the right half and 2 on the bottom half. For example, (35, 25)
    // gives 1 + 2 = 3 and (5, 25) gives 2.
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const int quadrant = (x >= 20 ? 1 : 0) + (y >= 15 ? 2 : 0);
            // In two colours, indices 0 and 3 (top left and bottom right) are black and indices 1
            // and 2 are white, so neighbouring quadrants always differ.
            image.setPixel(x, y, twoColours ? (quadrant % 3 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                                            : kQuadrantColours[quadrant]);
        }
    return image;
}

// Encodes the picture in memory with Qt's writer for the named format.
QByteArray saved(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed write stops the whole run with the format's name, since a row without real bytes
    // would test nothing.
    if (!image.save(&buffer, format))
        qFatal("cannot write a %s picture", format);
    return bytes;
}

QByteArray hostile(const char* name)
{
    // Reads a crafted picture file from the source tree's pictures folder.
    return sourceFixture(QStringLiteral("pictures/") + QLatin1String(name));
}

// Compares red, green and blue separately within the tolerance and ignores alpha. A tolerance of 0
// demands equal channels.
bool closeTo(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

class PreviewImageTest : public QObject {
    Q_OBJECT

private:
    QWidget owner_;

    void open(CImageDlg& dialog, const QByteArray& bytes, const QString& name, int format)
    {
        openPictureWindow(dialog, owner_, bytes, name, format);
    }

private slots:
    void initTestCase()
    {
        const QList<QByteArray> formats = QImageReader::supportedImageFormats();
        // Each format the rows rely on is checked once here, so a missing Qt image plugin is
        // reported by name instead of as scattered row failures.
        for (const char* needed : {"bmp", "gif", "jpeg", "png", "ico", "cur", "tiff", "tga", "wbmp"})
            QVERIFY2(formats.contains(needed), needed);
        owner_.show();
    }

    void decodesEveryFormat_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("twoColours");
        QTest::addColumn<int>("tolerance");
        const QImage colour = quadrants();
        const QImage mono = quadrants(true);
        // The 256-colour PCX row needs a full palette: the quadrant colours first, with black
        // filling the rest of the 256 entries.
        QList<QRgb> palette256 = kQuadrantColours;
        while (palette256.size() < 256)
            palette256.append(qRgb(0, 0, 0));
        using picture_bytes::PcxLayout;
        QTest::newRow("bmp") << saved(colour, "BMP") << int(preview::FormatBmp) << false << 0;
        QTest::newRow("gif") << picture_bytes::gif(colour, kQuadrantColours) << int(preview::FormatGif) << false << 0;
        // JPEG is lossy, so this row allows each channel to differ by up to 24. Every other row
        // expects exact colours.
        QTest::newRow("jpeg") << saved(colour, "JPEG") << int(preview::FormatJpeg) << false << 24;
        QTest::newRow("png") << saved(colour, "PNG") << int(preview::FormatPng) << false << 0;
        QTest::newRow("ico") << saved(colour, "ICO") << int(preview::FormatIcon) << false << 0;
        // An icon and a cursor are both opened under FormatIcon.
        QTest::newRow("cur") << saved(colour, "CUR") << int(preview::FormatIcon) << false << 0;
        QTest::newRow("tiff") << saved(colour, "TIFF") << int(preview::FormatTiff) << false << 0;
        QTest::newRow("tga") << picture_bytes::tga(colour) << int(preview::FormatTga) << false << 0;
        // The footer is 8 zero bytes followed by the signature and its terminating NUL, 18 bytes,
        // appended after the pixels. The picture must still decode to the same 40 x 30 quadrants.
        const QByteArray footer = QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 18);
        QTest::newRow("tga with footer") << picture_bytes::tga(colour) + footer << int(preview::FormatTga) << false << 0;
        QTest::newRow("pcx 24-bit") << picture_bytes::pcx(colour, PcxLayout::Rgb24) << int(preview::FormatPcx) << false << 0;
        QTest::newRow("pcx 256 colours") << picture_bytes::pcx(colour, PcxLayout::Indexed8, palette256)
                                         << int(preview::FormatPcx) << false << 0;
        QList<picture_bytes::WmfRect> rects;
        for (int q = 0; q < 4; ++q)
            rects.append({QRect((q % 2) * 20, (q / 2) * 15, 20, 15), kQuadrantColours[q]});
        QTest::newRow("wmf") << picture_bytes::wmf(40, 30, rects) << int(preview::FormatWmf) << false << 0;
        // WBMP holds only two colours, so it is written from the black and white picture and
        // compared with it.
        QTest::newRow("wbmp") << saved(mono, "WBMP") << int(preview::FormatWbmp) << true << 0;
    }

    void decodesEveryFormat()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QFETCH(bool, twoColours);
        QFETCH(int, tolerance);
        CImageDlg dialog;
        open(dialog, bytes, QStringLiteral("picture"), format);
        // The wait is on the shown size. The window decodes in another process, so the picture
        // arrives later than open() returns.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.shownSize(), QSize(40, 30), kDecodeWait);
        QCOMPARE(dialog.failureText(), QString());
        QCOMPARE(dialog.pictureControl()->pixmap().size(), QSize(40, 30));
        const QImage expected = quadrants(twoColours);
        // One point is sampled in each quadrant, well away from the borders at x = 20 and y = 15,
        // so edge blending in lossy formats does not affect the result.
        for (const QPoint& at : {QPoint(5, 5), QPoint(35, 5), QPoint(5, 25), QPoint(35, 25)}) {
            const QRgb shown = dialog.shownImage().pixel(at);
            QVERIFY2(closeTo(shown, expected.pixel(at), tolerance),
                     qPrintable(QStringLiteral("at %1,%2: %3").arg(at.x()).arg(at.y()).arg(shown, 8, 16)));
        }
    }

    void fitsLargePictures_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QSize>("shown");
        // 1200/500 held as a single-precision float is a little above 2.4: 499 high, not 500.
        QTest::newRow("1600x1200 in 800x500") << QSize(1600, 1200) << QSize(800, 500) << QSize(666, 499);
        // The height limits here: 1000 x 1000 scaled to fit 400 high gives 400 x 400.
        QTest::newRow("1000x1000 in 500x400") << QSize(1000, 1000) << QSize(500, 400) << QSize(400, 400);
        // The width limits here: 2000 x 1000 / 3000 = 666.67, truncated to 666.
        QTest::newRow("3000x2000 in 1000x1000") << QSize(3000, 2000) << QSize(1000, 1000) << QSize(1000, 666);
        // A picture smaller than the client keeps its own size.
        QTest::newRow("300x200 in 800x500, never enlarged") << QSize(300, 200) << QSize(800, 500) << QSize(300, 200);
        // 100 x 600 / 900 = 66.67, truncated to 66.
        QTest::newRow("wider only") << QSize(900, 100) << QSize(600, 500) << QSize(600, 66);
        QTest::newRow("exactly the client") << QSize(600, 500) << QSize(600, 500) << QSize(600, 500);
    }

    void fitsLargePictures()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, client);
        QFETCH(QSize, shown);
        QImage image(picture, QImage::Format_RGB32);
        image.fill(qRgb(10, 200, 30));
        CImageDlg dialog;
        open(dialog, saved(image, "PNG"), QStringLiteral("big.png"), preview::FormatPng);
        dialog.resize(client);
        // resize is only a request to the window system, so the test waits until the dialog
        // actually has the client size.
        QTRY_COMPARE(dialog.size(), client);
        // The picture is fitted inside the control's sunken frame, which stays whole.
        const int frame = dialog.pictureControl()->frameWidth();
        // The picture is fitted to the area inside the label's frame, one frame width off each
        // side. The last comparison checks the arithmetic alone against the full client.
        const QSize inside = client - QSize(2 * frame, 2 * frame);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.shownSize(), CImageDlg::FitPicture(picture, inside), kDecodeWait);
        // The pixmap is the fitted picture itself, so the label shows it unscaled.
        QCOMPARE(dialog.pictureControl()->pixmap().size(), dialog.shownSize());
        QCOMPARE(dialog.pictureControl()->pos(), QPoint(0, 0));
        QVERIFY(dialog.rect().contains(dialog.pictureControl()->geometry()));
        QCOMPARE(CImageDlg::FitPicture(picture, client), shown);
    }

    // A 48-megapixel photo, far over the 128 MB Qt allows a picture by default, is shown shrunk to
    // the window: within a pixel of the size the window's arithmetic gives the photo itself (the
    // decoder hands it over shrunk already), with its colours in place.
    void aLargePhotoIsShownShrunkToTheWindow()
    {
        const QSize photo(8000, 6000);
        CImageDlg dialog;
        open(dialog, picture_bytes::largePicture(photo, QImage::Format_RGB888, "jpeg"), QStringLiteral("IMG_0001.JPG"),
             preview::FormatJpeg);
        dialog.resize(800, 500);
        QTRY_COMPARE(dialog.size(), QSize(800, 500));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.shownImage().isNull() || !dialog.failureText().isEmpty(), kDecodeWait);
        QCOMPARE(dialog.failureText(), QString());
        const int frame = dialog.pictureControl()->frameWidth();
        // The wanted size comes from the full 8000 x 6000 photo. One pixel either way is accepted,
        // because the decoder shrinks the photo before handing it over and its rounding may
        // differ.
        const QSize wanted = CImageDlg::FitPicture(photo, dialog.size() - QSize(2 * frame, 2 * frame));
        const QSize shown = dialog.shownSize();
        QVERIFY2(qAbs(shown.width() - wanted.width()) <= 1 && qAbs(shown.height() - wanted.height()) <= 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
        const QString mismatch = picture_bytes::quadrantMismatch(dialog.shownImage(), 8);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void emptyClientLeavesThePictureAsItIs()
    {
        // A client with a zero side returns the picture's size unchanged instead of shrinking it
        // to nothing.
        QCOMPARE(CImageDlg::FitPicture(QSize(300, 200), QSize(0, 100)), QSize(300, 200));
        QCOMPARE(CImageDlg::FitPicture(QSize(300, 200), QSize(100, 0)), QSize(300, 200));
    }

    void undecodableShowsTheFailure_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("failure");
        const QString damaged = QStringLiteral("The picture cannot be shown: its data is damaged or not in this format.");
        const QString noDecoder = QStringLiteral("Pictures of this format cannot be shown.");
        QTest::newRow("garbage as png") << QByteArray(500, 'z') << int(preview::FormatPng) << damaged;
        // Valid PNG bytes opened as JPEG are reported as damaged, so the format number given by
        // the caller chooses the decoder, not the bytes.
        QTest::newRow("png bytes named jpeg") << saved(quadrants(), "PNG") << int(preview::FormatJpeg) << damaged;
        QTest::newRow("garbage as pcx") << QByteArray(300, '\x0A') << int(preview::FormatPcx) << damaged;
        QTest::newRow("a metafile cut short") << QByteArray("\xD7\xCD\xC6\x9A", 4) << int(preview::FormatWmf) << damaged;
        QByteArray emf(88, '\0');
        emf[0] = 1;
        emf.replace(40, 4, " EMF");
        QTest::newRow("an enhanced metafile") << emf << int(preview::FormatWmf)
                                             << QStringLiteral("Enhanced metafiles (EMF) cannot be shown.");
        // FormatNone gives its own text, which names no damage.
        QTest::newRow("no format") << saved(quadrants(), "PNG") << int(preview::FormatNone) << noDecoder;
        // 8193 x 8192 is 67,117,056 pixels, one column more than the 8192 x 8192 the window shows.
        // The expected text is taken from preview::pictureFailureText.
        QTest::newRow("more pixels than may be decoded") << picture_bytes::largePicture({8193, 8192}, QImage::Format_Mono, "png")
                                                         << int(preview::FormatPng)
                                                         << preview::pictureFailureText(preview::PictureFailure::TooLarge).english();
        // A crafted file that froze the window for seconds (a PCX run of 0 and lines of 65535
        // bytes), and a metafile whose header had libwmf allocate 1.6 GiB.
        QTest::newRow("hostile pcx") << hostile("zero-run-wide-lines.pcx") << int(preview::FormatPcx) << damaged;
        // Both crafted files are expected to fail as damaged data within kDecodeWait.
        QTest::newRow("hostile wmf") << hostile("largest-record-of-1-6-gib.wmf") << int(preview::FormatWmf) << damaged;
    }

    void undecodableShowsTheFailure()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QFETCH(QString, failure);
        CImageDlg dialog;
        // A good picture is shown first, so the test can prove that a failed second opening does
        // not leave it on screen.
        open(dialog, saved(quadrants(), "PNG"), QStringLiteral("first.png"), preview::FormatPng);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.shownSize(), QSize(40, 30), kDecodeWait);

        open(dialog, bytes, QStringLiteral("second.png"), format);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("second.png"));
        // This is checked right after the second open() and before its decoding can end, so the
        // first picture is dropped as soon as the new bytes arrive.
        QVERIFY(dialog.shownImage().isNull()); // the first picture is gone while the second decodes
        QTRY_COMPARE_WITH_TIMEOUT(dialog.failureText(), failure, kDecodeWait);
        QVERIFY(dialog.shownImage().isNull());
        QVERIFY(dialog.pictureControl()->pixmap().isNull());
        QCOMPARE(dialog.pictureControl()->text(), failure);
        // Resizing redraws the window. The failure must stay, with no pixmap brought back from the
        // first picture.
        dialog.resize(dialog.size() + QSize(30, 30));
        QTRY_VERIFY(dialog.pictureControl()->pixmap().isNull());
    }

    // In a narrow window the failure text wraps inside the window instead of being cut.
    void failureTextFitsANarrowWindow()
    {
        CImageDlg dialog;
        open(dialog, QByteArray(500, 'z'), QStringLiteral("bad.png"), preview::FormatPng);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.failureText().isEmpty(), kDecodeWait);
        dialog.resize(140, 260);
        QTRY_COMPARE(dialog.size(), QSize(140, 260));
        const QLabel* label = dialog.pictureControl();
        QVERIFY(dialog.rect().contains(label->geometry()));
        // The label takes the whole width of the narrow window and wraps its text to that width.
        QCOMPARE(label->width(), dialog.width());
        QVERIFY(label->heightForWidth(label->width()) <= label->height());
    }

    void keepsItsOwnCopyOfTheBytes()
    {
        QByteArray bytes = saved(quadrants(), "PNG");
        CImageDlg dialog;
        open(dialog, bytes, QStringLiteral("kept.png"), preview::FormatPng);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.shownSize(), QSize(40, 30), kDecodeWait);
        // The caller's array is zeroed and then emptied after the picture arrived. A later redraw
        // must not depend on those bytes.
        bytes.fill('\0');
        bytes.clear();
        dialog.resize(300, 200);
        QTRY_COMPARE(dialog.size(), QSize(300, 200));
        // The picture still fits the larger window unshrunk, so its size stays 40 x 30 and its
        // bottom right colour is unchanged.
        QCOMPARE(dialog.shownSize(), QSize(40, 30));
        QCOMPARE(dialog.shownImage().pixel(35, 25), kQuadrantColours[3]);
    }

    void reopensWhereItWasClosed()
    {
        const QByteArray bytes = saved(quadrants(), "PNG");
        CImageDlg dialog;
        open(dialog, bytes, QStringLiteral("a.png"), preview::FormatPng);
        // The size the dialog takes from its template on a first opening, used at the end to
        // compare a reopening.
        const QSize templateSize = dialog.size();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("a.png"));
        dialog.move(130, 90);
        dialog.resize(420, 330);
        QTRY_COMPARE(dialog.size(), QSize(420, 330));
        QTRY_COMPARE(dialog.pos(), QPoint(130, 90));

        open(dialog, bytes, QStringLiteral("b.png"), preview::FormatPng);
        // Opening while the window is already shown keeps its place and size. savedRect records
        // them as 130, 90, 420 x 330.
        QCOMPARE(dialog.savedRect(), QRect(130, 90, 420, 330));
        QCOMPARE(dialog.pos(), QPoint(130, 90));
        QCOMPARE(dialog.size(), QSize(420, 330));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("b.png"));

        // Closed with its left edge at 0: the next opening takes the template's size again.
        dialog.move(0, 60);
        QTRY_COMPARE(dialog.pos(), QPoint(0, 60));
        // reject() is what the close box does. It destroys the window but keeps savedRect.
        dialog.reject(); // the close box
        QVERIFY(!dialog.IsCreated());
        QCOMPARE(dialog.savedRect().left(), 0);
        open(dialog, bytes, QStringLiteral("c.png"), preview::FormatPng);
        // A saved rectangle with its left edge at 0 is not reused, so the dialog takes the
        // template size again.
        QCOMPARE(dialog.size(), templateSize);
    }

    void cannotBeMinimised()
    {
        CImageDlg dialog;
        // The minimise button hint is absent while maximising is still offered.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    }
};

QTEST_MAIN(PreviewImageTest)
#include "preview_image_uitest.moc"
