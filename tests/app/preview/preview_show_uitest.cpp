// A whole preview offscreen, from the name, the claimed size and a reader to the window: which
// window opens with what caption, that the other window is left alone, and that a huge file is
// previewed from its start or refused without being read whole.
#include "tests/support/PictureDecodeWait.h"

#include "app/preview/CImageDlg.h"
#include "app/preview/CPreviewDlg.h"
#include "app/preview/PreviewReader.h"
#include "app/preview/PreviewShow.h"
#include "tests/support/RecordingUiServices.h"

#include <QBuffer>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

constexpr uint64_t kMiB = 1024 * 1024;
// 5 × 1024 MiB, far past both the 1 MiB text bound and the 64 MiB picture limit.
constexpr uint64_t kFiveGiB = 5ULL * 1024 * kMiB;

// A file that holds `content` and then, up to its claimed size, the letter 'q'; records what is
// asked of it and never makes more than was asked.
struct ClaimedFile {
    QByteArray content;
    uint64_t claimedBytes = 0;
    // Each maxBytes asked, in order; tests check it stays empty where nothing may be read.
    QList<uint64_t> asked;

    preview::ReadFront reader()
    {
        return [this](uint64_t maxBytes) -> platform::Result<QByteArray> {
            asked.append(maxBytes);
            const uint64_t n = std::min(maxBytes, claimedBytes);
            // Real content first, cut to n; then 'q' pads it to n. "start of a 5 GiB log\n" asked
            // for 1 MiB gives its 21 bytes and 1,048,555 'q's, so a 5 GiB file costs only what is
            // asked.
            QByteArray bytes = content.left(static_cast<qsizetype>(n));
            bytes.append(QByteArray(static_cast<qsizetype>(n) - bytes.size(), 'q'));
            return bytes;
        };
    }
};

// Encodes a solid RGB32 image as PNG in memory; its length depends on the encoder, so callers
// claim bytes.size().
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class PreviewShowTest : public QObject {
    Q_OBJECT

private:
    QWidget owner_;
    // Records message boxes; the refusal test expects its reason here, and init() empties it
    // before each test so every count is that test's own.
    RecordingUiServices ui_;

    bool preview(CPreviewDlg& text, CImageDlg& image, const QString& name, ClaimedFile& file)
    {
        // Reads with the file's claimed size, then shows; the result is ShowPreview's, which these
        // tests expect to be false for Nothing, Refused and Failed content.
        const preview::PreviewContent content = preview::ReadPreview(name, file.claimedBytes, file.reader());
        return ShowPreview(content, text, image, &owner_);
    }

private slots:
    void initTestCase() { owner_.show(); }
    void init() { ui_.boxes.clear(); }

    void textOpensWithTheLowerCasedName()
    {
        CPreviewDlg text;
        CImageDlg image;
        ClaimedFile file{"Hello", 5, {}};
        QVERIFY(preview(text, image, QStringLiteral("Notes.TXT"), file));
        QVERIFY(text.isVisible());
        QCOMPARE(text.windowTitle(), QStringLiteral("notes.txt"));
        QCOMPARE(text.textControl()->toPlainText(), QStringLiteral("Hello"));
        // The window is parented to the shown owner_ passed to ShowPreview.
        QCOMPARE(text.parentWidget(), &owner_);
        // A text file does not create the picture window.
        QVERIFY(!image.IsCreated());
    }

    void pictureOpensBesideAnOpenText()
    {
        CPreviewDlg text;
        CImageDlg image;
        ClaimedFile notes{"words", 5, {}};
        QVERIFY(preview(text, image, QStringLiteral("a.txt"), notes));
        const QByteArray bytes = png(30, 20);
        ClaimedFile photo{bytes, static_cast<uint64_t>(bytes.size()), {}};
        QVERIFY(preview(text, image, QStringLiteral("Photo.PNG"), photo));
        QVERIFY(image.isVisible());
        QCOMPARE(image.windowTitle(), QStringLiteral("photo.png"));
        QCOMPARE(image.format(), 4);
        // The picture's size is polled for up to kDecodeWait, since it need not be in place yet
        // when ShowPreview returns.
        QTRY_COMPARE_WITH_TIMEOUT(image.shownSize(), QSize(30, 20), kDecodeWait);
        // Opening the picture leaves the text window open with its text.
        QVERIFY(text.isVisible());
        QCOMPARE(text.textControl()->toPlainText(), QStringLiteral("words"));
    }

    void nothingLeavesTheWindowsAsTheyWere()
    {
        CPreviewDlg text;
        CImageDlg image;
        ClaimedFile notes{"kept", 4, {}};
        QVERIFY(preview(text, image, QStringLiteral("a.txt"), notes));
        ClaimedFile zip{"PK", kFiveGiB, {}};
        QVERIFY(!preview(text, image, QStringLiteral("archive.zip"), zip));
        ClaimedFile empty{{}, 0, {}};
        QVERIFY(!preview(text, image, QStringLiteral("empty.txt"), empty));
        // Nothing is decided from the name and claimed size alone: neither reader is called, not
        // even for the 5 GiB zip.
        QVERIFY(zip.asked.isEmpty());
        QVERIFY(empty.asked.isEmpty());
        QVERIFY(text.isVisible());
        QCOMPARE(text.textControl()->toPlainText(), QStringLiteral("kept"));
        // Nothing shows no message box either.
        QVERIFY(ui_.boxes.isEmpty());
    }

    void hugeTextShowsItsStart()
    {
        CPreviewDlg text;
        CImageDlg image;
        ClaimedFile log{"start of a 5 GiB log\n", kFiveGiB, {}};
        QVERIFY(preview(text, image, QStringLiteral("huge.log"), log));
        // One read of exactly 1 MiB, not of the 5 GiB claimed.
        QCOMPARE(log.asked, QList<uint64_t>{kMiB});
        QCOMPARE(text.byteCount(), qint64(kMiB));
        const QString notice = QStringLiteral("\n\n[Only the first 1 MiB of this file is shown.]");
        // Every byte here is ASCII, so 1 MiB of bytes is 1,048,576 characters, followed by the
        // notice.
        QCOMPARE(text.text().size(), qsizetype(kMiB) + notice.size());
        const QString shown = text.textControl()->toPlainText();
        QVERIFY(shown.startsWith(QStringLiteral("start of a 5 GiB log")));
        QVERIFY(shown.endsWith(notice));

        // A file of exactly the bound is shown whole, with no notice.
        ClaimedFile whole{"x", kMiB, {}};
        QVERIFY(preview(text, image, QStringLiteral("whole.log"), whole));
        // kMiB characters and no notice: the claim equals the bound, so nothing is cut.
        QCOMPARE(text.text().size(), qsizetype(kMiB));
    }

    void hugePictureIsRefusedWithoutReading()
    {
        CPreviewDlg text;
        CImageDlg image;
        const QByteArray bytes = png(10, 10);
        ClaimedFile small{bytes, static_cast<uint64_t>(bytes.size()), {}};
        QVERIFY(preview(text, image, QStringLiteral("small.png"), small));
        ClaimedFile huge{png(10, 10), kFiveGiB, {}};
        QVERIFY(!preview(text, image, QStringLiteral("huge.jpg"), huge));
        // Refused on the claimed 5 GiB alone; the valid PNG bytes are never asked for.
        QVERIFY(huge.asked.isEmpty());
        // Exactly one box, for the refusal; the earlier small.png preview gave none.
        QCOMPARE(ui_.boxes.size(), 1);
        QVERIFY(ui_.boxes[0].text.contains(QStringLiteral("too large")));
        QCOMPARE(image.windowTitle(), QStringLiteral("small.png")); // the window before stays as it was
    }

    void failedReadShowsNothing()
    {
        CPreviewDlg text;
        CImageDlg image;
        const auto failing = [](uint64_t) -> platform::Result<QByteArray> {
            return platform::fail(platform::Error::fromCode(platform::win::InvalidParameter, "bad record"));
        };
        const preview::PreviewContent content = preview::ReadPreview(QStringLiteral("a.bmp"), 100, failing);
        QCOMPARE(content.kind, preview::PreviewContent::Failed);
        // A failed read shows nothing and does not create the picture window.
        QVERIFY(!ShowPreview(content, text, image, &owner_));
        QVERIFY(!image.IsCreated());
        QVERIFY(ui_.boxes.isEmpty()); // the caller's reader decides how to report it
    }
};

QTEST_MAIN(PreviewShowTest)
#include "preview_show_uitest.moc"
