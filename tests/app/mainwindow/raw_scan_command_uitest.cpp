// The RAW scan through Scan Disk on the main window: its start and end sequence over fixture
// images, the hits it shows, a stop request during it, the preview of a hit and the copy-out of
// a hit during a recovery.
#include "tests/support/PictureDecodeWait.h"
#include "tests/support/ScanDriving.h"

#include "app/preview/CImageDlg.h"
#include "app/progress/CProgressDialog.h"
#include "signature/raw/RawHitCopyOut.h"
#include "app/results/ResultViews.h"
#include "app/progress/ScanRunner.h"
#include "app/language/Translate.h"
#include "disk/tree/FileMarks.h"
#include "signature/sweep/CSignatureScanner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolBar>

namespace {

// Start sectors select a volume in the fixture images. They also key the manifest rows, since both
// selectEntry and manifestOf take them.
constexpr uint64_t kRawFat16Start = 10240;
constexpr uint64_t kRawFat32Start = 43008;
constexpr uint64_t kDemoFat32Start = 2048;

struct ManifestFile {
    QString name;
    uint64_t size = 0;
    // Kept as the raw hex text, so it compares directly with md5Of's result.
    QByteArray md5;
    QString type;
    bool deleted = false;
};

// raw.img.manifest: start sector, name, size, md5, type, deleted, tab-separated.
QList<ManifestFile> manifestOf(uint64_t startSector)
{
    QList<ManifestFile> files;
    QFile file(QString::fromStdString(test_images::fixture("raw.img.manifest")));
    // An unreadable manifest gives an empty list. The tests that use it then fail on isEmpty or
    // find no files to check.
    if (!file.open(QIODevice::ReadOnly))
        return files;
    // A row is kept only if it has exactly six fields and this start sector. The empty piece after
    // a final newline splits into one field and is skipped.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 6 && f[0].toULongLong() == startSector)
            files.append({QString::fromLatin1(f[1]), f[2].toULongLong(), f[3], QString::fromLatin1(f[4]), f[5] == "1"});
    }
    return files;
}

// A hit matches when its name after the first dot equals the type, so "2.jpeg" gives "jpeg". Only
// the root's direct children are searched.
QList<FileNode*> hitsOf(FileNode* root, const QString& type)
{
    QList<FileNode*> hits;
    for (FileNode* child : root->children)
        if (child->name().section(QLatin1Char('.'), 1) == type)
            hits.append(child);
    return hits;
}

// Returns the first hit of the type with exactly this size, or null.
FileNode* hitOfSize(FileNode* root, const QString& type, uint64_t size)
{
    for (FileNode* hit : hitsOf(root, type))
        if (hit->size == size)
            return hit;
    return nullptr;
}

QByteArray md5Of(const QString& path)
{
    QFile file(path);
    // An unopenable file gives an empty hash, which never equals a manifest md5.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // toHex gives lowercase hex digits, the form compared with the manifest's md5 column.
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
}

} // namespace

class RawScanCommandTest : public MainWindowTest {
    Q_OBJECT

    void startRawScan(const char* image, uint64_t startSector)
    {
        CUndeleteDlg& w = *window_;
        // The disks tab is shown first so the drive entry can be selected.
        w.OnSwitchPage(w.disksTab);
        QVERIFY2(selectEntry(w, image, startSector), image);
        // Choice 2 is the one the tests expect to set scanMode to 2.
        chooseScanDisk(*window_, 2);
        // The scan runs in the background, so it is still running when this returns.
        QVERIFY(ScanRunning);
    }

    void rawScan(const char* image, uint64_t startSector)
    {
        startRawScan(image, startSector);
        // QTRY keeps the event loop turning for up to 60 seconds, so the scan's end can be
        // delivered.
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 60000);
    }

private slots:
    void initTestCase() { QVERIFY2(useDiskImages({"raw.img", "demo.img"}), "fixture images are not built"); }

    void init() { openWindow(); }

    void cleanup() { closeWindow(); }

    void rawScanFindsTheDeletedPictures()
    {
        CUndeleteDlg& w = *window_;
        startRawScan("raw.img", kRawFat16Start);
        // These checks run while the scan is still going: the result tab is shown, the progress
        // dialog is up and toolbar buttons 1 to 4 are off.
        QCOMPARE(w.scanMode, 2);
        QCOMPARE(w.tabBar->currentIndex(), w.resultTab);
        QVERIFY(w.scanProgress->isVisible());
        QCOMPARE(w.scanProgress->windowTitle(),
                 QStringLiteral("Advanced Scan: search by signatures (support 200 file types)"));
        for (int i = 1; i <= 4; ++i)
            QVERIFY(!w.toolbarButton(i)->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 60000);

        FileNode* root = w.resultRoot();
        QVERIFY(root != nullptr);
        QCOMPARE(root->name(), QStringLiteral("Deleted files"));
        const QList<ManifestFile> files = manifestOf(kRawFat16Start);
        QVERIFY(!files.isEmpty());
        // Footers bound JPEG and PNG hits to their files' sizes; every deleted type is found and
        // no live file of a type with a footer is.
        for (const ManifestFile& f : files) {
            // For a type without a footer, only some hit of a deleted type is required. Sizes and
            // live files are not checked.
            const bool footer = f.type == QLatin1String("jpeg") || f.type == QLatin1String("png");
            if (footer)
                QVERIFY2((hitOfSize(root, f.type, f.size) != nullptr) == f.deleted, qPrintable(f.name));
            else if (f.deleted)
                QVERIFY2(!hitsOf(root, f.type).isEmpty(), qPrintable(f.name));
        }
        // Hits are numbered from 1 in their names and from 0 in their ids, in child order. The
        // third child is "3.<type>" with id 2.
        for (size_t i = 0; i < root->children.size(); ++i) {
            QVERIFY(root->children[i]->name().startsWith(QString::number(i + 1) + QLatin1Char('.')));
            QCOMPARE(root->children[i]->id, uint64_t(i));
        }
        const QString count = QString::number(root->children.size());
        // Both panes show the hit count, as every RAW hit is counted as deleted.
        QCOMPARE(w.statusPane(2)->text(), Translate("Total files") + QStringLiteral(": ") + count);
        QCOMPARE(w.statusPane(1)->text(), Translate("Deleted files") + QStringLiteral(": ") + count);
        QVERIFY(SignatureScanner().session());
        // The scanner's session holds one hit per result node.
        QCOMPARE(SignatureScanner().session()->hits().size(), size_t(root->children.size()));
        QVERIFY(resultCommandsOn(w));
        QVERIFY(!w.scanProgress->isVisible());
        QVERIFY(ui_->boxes.isEmpty());
        QCOMPARE(ScannedEntryText, QStringLiteral("raw.img #2 (FAT16)"));
    }

    // Real pictures deleted on the demonstration disk's FAT32 volume preview from their hits.
    void aHitPreviews()
    {
        rawScan("demo.img", kDemoFat32Start);
        CUndeleteDlg& w = *window_;
        struct Case {
            const char* file;
            const char* type;
        };
        for (const Case& c : {Case{"holiday.jpg", "jpeg"}, Case{"beach.png", "png"}}) {
            const QByteArray bytes = FIXTURE_DATA(c.file);
            // The hit is found by the fixture file's exact byte size.
            FileNode* hit = hitOfSize(w.resultRoot(), QLatin1String(c.type), uint64_t(bytes.size()));
            QVERIFY2(hit != nullptr, c.file);
            // Clearing the list first leaves the hit as the only selection for OnOK to preview.
            w.resultList->ClearSelection();
            w.resultViews->SelectNode(hit);
            w.OnOK();
            const CImageDlg& image = *w.imagePreview;
            QVERIFY(image.isVisible());
            QCOMPARE(image.windowTitle(), hit->name());
            const QImage expected = QImage::fromData(bytes);
            // The picture is fitted into the dialog less the frame on each side. A frame of 1
            // takes 2 pixels off both the width and the height.
            const int frame = image.pictureControl()->frameWidth(); // the picture fits inside it
            // Decoding finishes later, so the shown size is polled for up to kDecodeWait.
            QTRY_COMPARE_WITH_TIMEOUT(image.shownSize(),
                         CImageDlg::FitPicture(expected.size(), image.size() - QSize(2 * frame, 2 * frame)), kDecodeWait);
            QCOMPARE(image.failureText(), QString());
        }
        QVERIFY(ui_->boxes.isEmpty());
    }

    void scanDiskDuringARawScanAsksItToStop()
    {
        CUndeleteDlg& w = *window_;
        int ends = 0;
        startRawScan("raw.img", kRawFat32Start);
        // Connected after the start, so it counts only the ends of this scan.
        connect(w.scanRunner, &ScanRunner::finished, this, [&] { ++ends; });
        // A second Scan Disk during the scan only raises the stop flag. The scan keeps running in
        // mode 2 until it winds down.
        chooseScanDisk(*window_, 0);
        QVERIFY(w.scanControl.stop.load());
        QVERIFY(ScanRunning);
        QCOMPARE(w.scanMode, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 60000);
        // The short wait lets a second finished signal arrive if one were queued, so ends must
        // still be 1.
        QTest::qWait(50);
        QCOMPARE(ends, 1);
        QVERIFY(resultCommandsOn(w));
        QVERIFY(w.resultRoot() != nullptr);
    }

    void myComputerShowsTheMessageAndNoHits()
    {
        CUndeleteDlg& w = *window_;
        // With the root entry current there is no volume to scan.
        w.driveTree->setCurrentItem(w.computerItem);
        chooseScanDisk(*window_, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 20000);
        const QString text = Translate("Select logical drive and press Scan button");
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(ui_->boxes[0].text, text);
        QCOMPARE(ui_->boxes[0].caption, text);
        // Either no result tree was built or it is empty.
        QVERIFY(w.resultRoot() == nullptr || w.resultRoot()->children.empty());
        QVERIFY(!SignatureScanner().session() || SignatureScanner().session()->hits().empty());
        QVERIFY(resultCommandsOn(w));
    }

    // A hit is written under its node name with the file's own bytes; a second copy into the
    // same folder is refused and leaves the first alone.
    void recoverRawFileWritesTheHitOnce()
    {
        rawScan("raw.img", kRawFat16Start);
        CUndeleteDlg& w = *window_;
        // The folder and everything written into it are removed when the test ends.
        QTemporaryDir destination;
        for (const ManifestFile& f : manifestOf(kRawFat16Start)) {
            // Only deleted JPEG files are taken, whose hits match the manifest size exactly.
            if (!f.deleted || f.type != QLatin1String("jpeg"))
                continue;
            FileNode* hit = hitOfSize(w.resultRoot(), f.type, f.size);
            QVERIFY(hit != nullptr);
            const auto written = RecoverRawFile(*hit, destination.path(), *SignatureScanner().session());
            QVERIFY(written.has_value());
            QCOMPARE(written->bytes, f.size);
            // No unit failed to read, so the written bytes are the whole file.
            QCOMPARE(written->unreadableUnits, uint64_t(0));
            const QString path = QDir(destination.path()).filePath(hit->name());
            QCOMPARE(md5Of(path), f.md5);

            // Writing the same hit into the same folder again fails at creation with "already
            // exists", and the first copy keeps its md5.
            const auto again = RecoverRawFile(*hit, destination.path(), *SignatureScanner().session());
            QVERIFY(!again.has_value());
            QCOMPARE(again.error().kind, RawCopyError::Create);
            QCOMPARE(again.error().error.reason(), std::string("already exists"));
            QCOMPARE(md5Of(path), f.md5);
        }
    }

    // Recover over a RAW result: the marked hits land under their node names; a hit whose file
    // exists is refused and left alone, and the walk goes on to the next hit.
    void recoverPassesOverARefusedHit()
    {
        rawScan("raw.img", kRawFat16Start);
        CUndeleteDlg& w = *window_;
        QTemporaryDir destination;
        QList<QPair<FileNode*, ManifestFile>> marked;
        for (const ManifestFile& f : manifestOf(kRawFat16Start)) {
            // Deleted JPEG and PNG files, the footer types whose hits can be found by size.
            if (!f.deleted || (f.type != QLatin1String("jpeg") && f.type != QLatin1String("png")))
                continue;
            FileNode* hit = hitOfSize(w.resultRoot(), f.type, f.size);
            QVERIFY(hit != nullptr);
            SetFileMarked(hit, true);
            marked.append({hit, f});
        }
        // The fixture volume holds three such files.
        QCOMPARE(marked.size(), 3);
        // The first marked hit's target is created beforehand with other bytes, so recovery must
        // refuse it.
        const QString refusedPath = QDir(destination.path()).filePath(marked.front().first->name());
        {
            // The scope closes the file, so its contents are on disk before recovery starts.
            QFile existing(refusedPath);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("kept");
        }

        // With the stored destination cleared, Recover asks for a folder, and folderAnswer
        // supplies the temporary one.
        DestinationFolder.clear();
        ui_->folderAnswer = destination.path();
        // The partition device lookup is replaced by one that returns no device.
        w.scannedPartitionDevice = [](const PartitionRecord&) { return std::optional<dev_t>(); };
        w.DispatchCommand(ID_RECOVER);
        // Recovery runs in the background, so its end is polled.
        QTRY_VERIFY_WITH_TIMEOUT(!w.RecoveryRunning(), 20000);

        QCOMPARE(fixtureData(refusedPath), QByteArray("kept"));
        // Every hit after the refused one is written with its manifest md5.
        for (qsizetype i = 1; i < marked.size(); ++i)
            QCOMPARE(md5Of(QDir(destination.path()).filePath(marked[i].first->name())), marked[i].second.md5);
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(ui_->boxes[0].caption, QStringLiteral("Recover"));
        // One box sums up the refusals, giving the count and each refused name with its reason.
        QCOMPARE(ui_->boxes[0].text, QStringLiteral("1 of 3 marked files could not be recovered.\n\n%1: already exists")
                                         .arg(marked.front().first->name()));
        // Every mark is cleared after recovery, the refused hit's included.
        QCOMPARE(w.resultRoot()->markedCount(), uint64_t(0));
        // The destination folder is opened once at the end.
        QCOMPARE(ui_->openedUrls, QList<QUrl>{QUrl::fromLocalFile(destination.path())});
    }
};

QTEST_MAIN(RawScanCommandTest)
#include "raw_scan_command_uitest.moc"
