// The Preview command after real scans through the main window: FAT and NTFS files found by a
// fast scan and RAW hits preview with their own bytes in the right window; folders, unreadable
// records and files claiming 5 GiB are handled without reading anything whole.
#include "tests/support/PictureDecodeWait.h"
#include "tests/support/ScanDriving.h"

#include "app/preview/CImageDlg.h"
#include "app/preview/CPreviewDlg.h"
#include "app/results/ResultViews.h"

#include <QImage>
#include <QLabel>

namespace {

constexpr uint64_t kFiveGiB = 5ULL << 30;
constexpr uint64_t kMiB = 1ULL << 20;

// The pixels only: the picture decoder program passes on no colour space (PNG files carry one).
QImage asArgb(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    return QImage(argb.constBits(), argb.width(), argb.height(), argb.bytesPerLine(), QImage::Format_ARGB32).copy();
}

} // namespace

class PreviewCommandTest : public MainWindowTest {
    Q_OBJECT

    // Scans the drive-tree entry of `image` that starts at `startSector` to its end.
    void scan(const char* image, uint64_t startSector, int mode)
    {
        CUndeleteDlg& w = *window_;
        w.OnSwitchPage(w.disksTab);
        QVERIFY2(selectEntry(w, image, startSector), image);
        chooseScanDisk(*window_, mode);
        QVERIFY(ScanRunning);
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 60000);
        QVERIFY(w.resultRoot() != nullptr);
    }

    // Selects the node's row in the list and previews it as Enter does.
    void preview(FileNode* node)
    {
        QVERIFY(node != nullptr);
        CUndeleteDlg& w = *window_;
        // A folder's row is in its parent's list, as a file's is.
        if (node->parent != nullptr)
            w.resultViews->SelectNode(node->parent);
        w.resultList->ClearSelection();
        w.resultList->SelectNode(node);
        const auto selected = window_->resultViews->SelectedListNodes();
        QVERIFY(!selected.empty() && selected.front() == node);
        window_->OnOK();
    }

    void closePreviews()
    {
        window_->textPreview->DestroyWindow();
        window_->imagePreview->DestroyWindow();
    }

    // The picture window shows `expected` fitted to its size; unscaled, pixel for pixel.
    void verifyPicture(const QString& caption, int format, const QImage& expected)
    {
        const CImageDlg& image = *window_->imagePreview;
        QVERIFY(image.IsCreated());
        QVERIFY(image.isVisible());
        QCOMPARE(image.windowTitle(), caption);
        QCOMPARE(image.format(), format);
        const int frame = image.pictureControl()->frameWidth(); // the picture fits inside it
        QTRY_COMPARE_WITH_TIMEOUT(image.shownSize(),
                     CImageDlg::FitPicture(expected.size(), image.size() - QSize(2 * frame, 2 * frame)), kDecodeWait);
        QCOMPARE(image.failureText(), QString());
        QVERIFY(!expected.isNull());
        if (image.shownSize() == expected.size())
            QCOMPARE(asArgb(image.shownImage()), asArgb(expected));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(useDiskImages({"preview.img", "demo.img", "raw.img"}), "fixture images are not built");
    }

    void init() { openWindow(); }

    void cleanup() { closeWindow(); }

    void fatFilesPreviewWithTheirContent()
    {
        scan("preview.img", 2048, 0);
        CUndeleteDlg& w = *window_;
        FileNode* root = w.resultRoot();

        preview(nodeNamed(root, QStringLiteral("Notes.txt")));
        QVERIFY(w.textPreview->isVisible());
        QCOMPARE(w.textPreview->windowTitle(), QStringLiteral("notes.txt"));
        QCOMPARE(w.textPreview->text(), QString::fromLatin1(FIXTURE_DATA("letter.txt")));
        QVERIFY(!w.imagePreview->IsCreated());

        struct Picture {
            const char* node;
            const char* caption;
            int format;
            QImage expected;
        };
        const Picture pictures[] = {
            {"Photo.JPG", "photo.jpg", 3, QImage::fromData(FIXTURE_DATA("holiday.jpg"))},
            {"Beach.png", "beach.png", 4, QImage::fromData(FIXTURE_DATA("beach.png"))},
            {"Icon.bmp", "icon.bmp", 1, QImage::fromData(FIXTURE_DATA("icon.bmp"))},
        };
        for (const Picture& p : pictures) {
            preview(nodeNamed(root, QString::fromLatin1(p.node)));
            verifyPicture(QString::fromLatin1(p.caption), p.format, p.expected);
        }
        // The text window stays open beside the pictures.
        QVERIFY(w.textPreview->isVisible());

        // The TIFF's pixel (x, y) is (5x, 8y, 200).
        preview(nodeNamed(root, QStringLiteral("Scan.tif")));
        const CImageDlg& image = *w.imagePreview;
        QCOMPARE(image.windowTitle(), QStringLiteral("scan.tif"));
        QCOMPARE(image.format(), 6);
        QTRY_COMPARE_WITH_TIMEOUT(image.shownSize(), QSize(48, 32), kDecodeWait);
        QCOMPARE(image.shownImage().pixel(7, 3), qRgb(35, 24, 200));
        QCOMPARE(image.shownImage().pixel(47, 31), qRgb(235, 248, 200));
        QVERIFY(ui_->boxes.isEmpty());
        // The list keeps the found name as it was.
        QVERIFY(nodeNamed(root, QStringLiteral("Photo.JPG")) != nullptr);
    }

    // A claimed 5 GiB text is shown from its start, 1 MiB at most; a claimed 5 GiB picture is
    // refused with a message before anything is read.
    void fatFileClaimingFiveGiBIsNotReadWhole()
    {
        scan("preview.img", 2048, 0);
        CUndeleteDlg& w = *window_;
        FileNode* notes = nodeNamed(w.resultRoot(), QStringLiteral("Notes.txt"));
        QVERIFY(notes != nullptr);
        notes->size = kFiveGiB;
        preview(notes);
        QVERIFY(w.textPreview->isVisible());
        QCOMPARE(w.textPreview->byteCount(), qint64(kMiB));
        QVERIFY(w.textPreview->text().startsWith(QString::fromLatin1(FIXTURE_DATA("letter.txt"))));

        FileNode* photo = nodeNamed(w.resultRoot(), QStringLiteral("Photo.JPG"));
        photo->size = kFiveGiB;
        preview(photo);
        QVERIFY(!w.imagePreview->IsCreated());
        QCOMPARE(ui_->boxes.size(), 1);
        QVERIFY(ui_->boxes[0].text.contains(QStringLiteral("too large")));
    }

    void ntfsFilesPreviewWithTheirContent()
    {
        scan("demo.img", 77824, 0);
        CUndeleteDlg& w = *window_;
        QCOMPARE(w.scanPartition.fsCode, 50);
        preview(nodeNamed(w.resultRoot(), QStringLiteral("Letter.txt")));
        QCOMPARE(w.textPreview->windowTitle(), QStringLiteral("letter.txt"));
        QCOMPARE(w.textPreview->text(), QString::fromLatin1(FIXTURE_DATA("letter.txt")));
        preview(nodeNamed(w.resultRoot(), QStringLiteral("Cat.jpg")));
        verifyPicture(QStringLiteral("cat.jpg"), 3, QImage::fromData(FIXTURE_DATA("cat.jpg")));
        QVERIFY(ui_->boxes.isEmpty());
    }

    // The full scan leaves the drive with its one run of record-sized blocks; records still read.
    void ntfsFilesPreviewAfterAFullScan()
    {
        scan("demo.img", 77824, 1);
        CUndeleteDlg& w = *window_;
        preview(nodeNamed(w.resultRoot(), QStringLiteral("Report.txt")));
        QCOMPARE(w.textPreview->text(), QString::fromLatin1(FIXTURE_DATA("report.txt")));
    }

    // The record holds less data than the node claims: the read falls short and says so.
    void ntfsFileClaimingFiveGiBEndsWithAnError()
    {
        scan("demo.img", 77824, 0);
        CUndeleteDlg& w = *window_;
        FileNode* letter = nodeNamed(w.resultRoot(), QStringLiteral("Letter.txt"));
        QVERIFY(letter != nullptr);
        letter->size = kFiveGiB;
        preview(letter);
        QVERIFY(!w.textPreview->IsCreated());
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(ui_->boxes[0].caption, QStringLiteral("GetLastError"));
    }

    // A folder row and a record beyond the MFT: no window, no message.
    void rowsThatPreviewNothing()
    {
        scan("demo.img", 77824, 0);
        CUndeleteDlg& w = *window_;
        FileNode* folder = nodeNamed(w.resultRoot(), QStringLiteral("Notes"));
        QVERIFY(folder != nullptr && folder->isFolder);
        preview(folder);
        FileNode* report = nodeNamed(w.resultRoot(), QStringLiteral("Report.txt"));
        report->id = 1u << 30;
        preview(report);
        QVERIFY(!w.textPreview->IsCreated());
        QVERIFY(!w.imagePreview->IsCreated());
        QVERIFY(ui_->boxes.isEmpty());
    }

    void previewDoesNothingWhileAScanRuns()
    {
        scan("preview.img", 2048, 0);
        CUndeleteDlg& w = *window_;
        w.resultViews->SelectNode(nodeNamed(w.resultRoot(), QStringLiteral("Notes.txt")));
        ScanRunning = true;
        w.OnPreview();
        w.OnOK();
        ScanRunning = false;
        QVERIFY(!w.textPreview->IsCreated());
    }
};

QTEST_MAIN(PreviewCommandTest)
#include "preview_command_uitest.moc"
