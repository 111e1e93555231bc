// The Recover command offscreen, with the interface seam's fake answering the browser and the
// boxes: the checks before the walk, the same-drive warning by device identity, the files on
// disk afterwards, the cleared marks, the summary of failures and the opened destination (or the
// box that says where it is). The walk runs on a worker behind the "Save" window, which is painted
// before the first file is copied and keeps the main window's input away; a close of the main
// window waits for the recovery's end, and the window going away stops and joins the walk.
#include "tests/support/RecoveryDriving.h"

#include "app/dialogs/CSaveDataDlg.h"
#include "app/ProgramProfile.h"
#include "disk/ntfs/CNTFSDrive.h"
#include "disk/tree/FileMarks.h"
#include "disk/partitions/PartitionRecord.h"
#include "platform/MountTable.h"
#include "tests/disk/recovery/RecoveryTestTree.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLocale>
#include <QTreeWidget>
#include <QProgressBar>
#include <QTabBar>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <semaphore>
#include <thread>

using namespace recovery_test;

namespace {

constexpr uint64_t kSmallRecord = 66; // docs/small.txt on ntfs-4k.img (300 bytes)
constexpr uint64_t kDeepRecord = 75;  // a/b/c/deep.txt (1500 bytes)

std::shared_ptr<CNTFSDrive> openFixtureDrive()
{
    const std::string image = test_images::fixture("ntfs-4k.img");
    if (image.empty())
        return nullptr;
    auto device = platform::Device::open(image);
    if (!device)
        return nullptr;
    auto drive = std::make_shared<CNTFSDrive>();
    drive->SetDriveHandle(*device);
    drive->SetStartSector(2048, 512);
    return drive->Open() ? drive : nullptr;
}

bool anyMarked(FileNode* root)
{
    bool marked = root->marked != 0;
    ForEachDescendant(root, [&](FileNode* n) { marked = marked || n->marked != 0; });
    return marked;
}

} // namespace

class RecoverTest : public QObject {
    Q_OBJECT

    TestSettings settings_;
    std::unique_ptr<TestMainWindow> window_;
    std::unique_ptr<RecordingUiServices> ui_;
    std::unique_ptr<QTemporaryDir> out_;
    QString dest_;

    // NTFS / ?/docs/small.txt, NTFS / a/b/c/deep.txt, all marked.
    void giveResult(const std::function<void(FileNode*)>& more = {})
    {
        FileNode* root = makeResultRoot();
        // Names and sizes as the volume holds them: the copy-out checks its record against them.
        addFile(root, {"?", "docs"}, "small.txt", kSmallRecord, 300);
        addFile(root, {"NTFS", "a", "b", "c"}, "deep.txt", kDeepRecord, 1500);
        if (more)
            more(root);
        FinishTree(root);
        window_->ShowResultTree(root);
        window_->scanMode = 0;
        window_->scanReader = ScanReader::Ntfs;
        window_->ntfsDrive = openFixtureDrive();
    }

    // A recovery of `files` marked files whose copies take a while each, counted in `copies`;
    // the copy of `failing` fails. In the rows where the walk has begun, it returns after the
    // first copy.
    void startSlowRecovery(CopierWindow& window, int files, std::atomic<int>& copies, const QString& failing = {})
    {
        QFETCH(bool, walkBegun);
        window.copier = [&copies, failing](const FileNode& file) {
            ++copies;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (file.name() == failing)
                return CopyOutResult::failure(QStringLiteral("cannot write"), file.name());
            return CopyOutResult::success(1, file.name());
        };
        showMarkedFiles(window, files, 1);
        window.OnRecover();
        if (walkBegun)
            QTRY_VERIFY_WITH_TIMEOUT(copies.load() > 0, 10000);
    }
    // The rows of the tests that act before the walk begins and during it.
    static void walkBegunRows()
    {
        QTest::addColumn<bool>("walkBegun");
        QTest::newRow("before the walk begins") << false;
        QTest::newRow("during the walk") << true;
    }

private slots:
    void initTestCase() { QVERIFY2(useDiskImages({"ntfs-4k.img", "fat16.img"}), "fixture images are not built"); }

    void init()
    {
        ScanRunning = false;
        DestinationFolder.clear();
        ui_ = std::make_unique<RecordingUiServices>();
        window_ = openMainWindow();
        // No partition shares a file system with the test's folders unless a test says so.
        window_->scannedPartitionDevice = [](const PartitionRecord&) { return std::optional<dev_t>(); };
        out_ = std::make_unique<QTemporaryDir>();
        dest_ = out_->path();
        ui_->folderAnswer = dest_;
    }

    // Recover, and wait for the walk on its worker and the end sequence.
    void recover()
    {
        window_->OnRecover();
        QTRY_VERIFY_WITH_TIMEOUT(!window_->RecoveryRunning(), 20000);
    }

    void cleanup()
    {
        window_.reset();
        ui_.reset();
        out_.reset();
        ScanRunning = false;
    }

    void nothingMarkedOnlyAlerts()
    {
        recover(); // no result yet
        giveResult();
        SetSubtreeMarked(window_->resultRoot(), false);
        recover();
        QCOMPARE(ui_->boxes.size(), 2);
        for (const auto& box : ui_->boxes) {
            QCOMPARE(box.text, QStringLiteral("Select the files to recover"));
            QCOMPARE(box.caption, QStringLiteral("Alert"));
            QCOMPARE(box.buttons, UiServices::Ok);
            QCOMPARE(box.icon, UiServices::NoIcon);
        }
        QVERIFY(ui_->browseTitles.isEmpty());
        QVERIFY(DestinationFolder.isEmpty());
    }

    void recoversMarkedFilesClearsMarksAndOpensTheFolder()
    {
        giveResult();
        QVERIFY2(window_->ntfsDrive, "ntfs-4k.img is not built");
        recover();
        QCOMPARE(ui_->browseTitles, QStringList{" Please select a folder to extract "});
        QCOMPARE(ui_->browseStarts, QStringList{QDir::currentPath()});
        QVERIFY(ui_->boxes.isEmpty());
        QCOMPARE(test_images::readFile((dest_ + "/docs/small.txt").toStdString()).size(), size_t(300));
        QCOMPARE(test_images::readFile((dest_ + "/a/b/c/deep.txt").toStdString()).size(), size_t(1500));
        QVERIFY(!QFileInfo::exists(dest_ + "/NTFS"));
        QCOMPARE(window_->lastRecovery.recovered, uint64_t(2));
        QVERIFY(!anyMarked(window_->resultRoot()));
        QCOMPARE(window_->resultRoot()->markedCount(), uint64_t(0));
        QCOMPARE(ui_->openedUrls, QList<QUrl>{QUrl::fromLocalFile(dest_)});
        QCOMPARE(DestinationFolder, dest_);
        // "Save", stepped once at its start and once per copied file, hidden at the end.
        QVERIFY(window_->saveProgress != nullptr);
        QCOMPARE(window_->saveProgress->windowTitle(), QStringLiteral("Save"));
        QCOMPARE(window_->saveProgress->bar()->value(), 6);
        QCOMPARE(window_->saveProgress->copiedLabel()->text(), QStringLiteral("1.8 kB")); // 1800 bytes
        QVERIFY(!window_->saveProgress->isVisible());
    }

    void browserStartsAtTheLastDestination()
    {
        giveResult();
        recover();
        giveResult();
        ui_->folderAnswer.clear(); // cancelled: nothing else happens
        recover();
        giveResult();
        recover();
        QCOMPARE(ui_->browseStarts, (QStringList{QDir::currentPath(), dest_, dest_}));
        QCOMPARE(ui_->openedUrls.size(), 1);
        QVERIFY(anyMarked(window_->resultRoot())); // the cancelled recovery left its marks
    }

    void sameDriveWarningComparesDeviceIdentity()
    {
        const QString dest = dest_;
        window_->scannedPartitionDevice = [dest](const PartitionRecord&) {
            return platform::fileSystemDeviceOf(dest.toStdString());
        };
        giveResult();
        ui_->answers = {UiServices::AnswerCancel};
        recover();
        QCOMPARE(ui_->boxes.size(), 1);
        const auto box = ui_->boxes.front();
        QCOMPARE(box.text, QStringLiteral("Do you want to restore to the same drive? This reduce the chance of a "
                                          "successful recovery."));
        QCOMPARE(box.caption, QStringLiteral("Click Cancel to abort or continue at your risk"));
        QCOMPARE(box.buttons, UiServices::OkCancel);
        QCOMPARE(box.icon, UiServices::Warning);
        QVERIFY(box.defaultCancel);
        QVERIFY(ui_->openedUrls.isEmpty());
        QVERIFY(!QFileInfo::exists(dest_ + "/docs"));

        recover(); // OK goes on
        QCOMPARE(ui_->boxes.size(), 2);
        QCOMPARE(window_->lastRecovery.recovered, uint64_t(2));
        QCOMPARE(ui_->openedUrls.size(), 1);
    }

    void failuresEndInOneSummary()
    {
        giveResult([](FileNode* root) { addFile(root, {"?", "docs"}, "second.txt", kSmallRecord, 300); });
        // A plain file where the folder "docs" must go, so ?/docs/small.txt cannot be created;
        // second.txt names a record that holds small.txt.
        std::ofstream((dest_ + "/docs").toStdString()) << "in the way";
        recover();
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(ui_->boxes.front().caption, QStringLiteral("Recover"));
        QCOMPARE(ui_->boxes.front().icon, UiServices::Critical);
        QCOMPARE(ui_->boxes.front().text, QStringLiteral("2 of 3 marked files could not be recovered.\n\n"
                                                         "docs/small.txt: a file of that name is in the way\n"
                                                         "docs/second.txt: record reused since the scan"));
        QCOMPARE(window_->lastRecovery.recovered, uint64_t(1)); // the other folder went on
        QVERIFY(!anyMarked(window_->resultRoot()));
        QCOMPARE(ui_->openedUrls.size(), 1);
    }

    void withoutTheScansReaderNothingIsReportedAsRecovered()
    {
        giveResult();
        window_->ntfsDrive.reset();
        recover();
        QCOMPARE(ui_->boxes.size(), 1);
        QVERIFY2(ui_->boxes.front().text.startsWith("2 of 2 marked files could not be recovered."),
                 qPrintable(ui_->boxes.front().text));
        QVERIFY(!anyMarked(window_->resultRoot()));
        QCOMPARE(ui_->openedUrls.size(), 1);
    }

    void markedFolderWithoutFilesCopiesNothing()
    {
        giveResult();
        SetSubtreeMarked(window_->resultRoot(), false);
        window_->resultRoot()->children[0]->marked = 1;
        recover();
        QCOMPARE(ui_->browseTitles.size(), 1);
        QCOMPARE(window_->lastRecovery.recovered, uint64_t(0));
        QVERIFY(QDir(dest_).isEmpty());
        QVERIFY(!anyMarked(window_->resultRoot()));
        QCOMPARE(ui_->openedUrls.size(), 1);
    }

    // The whole road: Scan Disk on an entry, every found file marked, Recover.
    void scanThenRecoverEveryFile_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("NTFS") << "ntfs-4k.img #1 (NTFS)";
        QTest::newRow("FAT16") << "fat16.img #1 (FAT16)";
    }
    void scanThenRecoverEveryFile()
    {
        QFETCH(QString, entry);
        window_->scannedPartitionDevice = nullptr; // the real lookup: an image is no mounted partition
        QTreeWidgetItem* item = nullptr;
        for (int i = 0; i < window_->computerItem->childCount(); ++i)
            if (window_->computerItem->child(i)->text(0) == entry)
                item = window_->computerItem->child(i);
        QVERIFY(item != nullptr);
        window_->driveTree->setCurrentItem(item);
        window_->scanWizardAnswer = QDialog::Accepted;
        window_->scanWizardMode = 0;
        window_->DispatchCommand(ID_SCAN_DISK);
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 20000);
        const uint64_t marked = SetSubtreeMarked(window_->resultRoot(), true);
        QVERIFY(marked > 0);

        window_->DispatchCommand(ID_RECOVER);
        QTRY_VERIFY_WITH_TIMEOUT(!window_->RecoveryRunning(), 20000);
        QVERIFY2(ui_->boxes.isEmpty(), ui_->boxes.isEmpty() ? "" : qPrintable(ui_->boxes.front().text));
        QCOMPARE(window_->lastRecovery.recovered, marked);
        uint64_t files = 0, bytes = 0;
        for (QDirIterator it(dest_, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); ++files)
            bytes += QFileInfo(it.next()).size();
        QCOMPARE(files, marked);
        QCOMPARE(bytes, window_->lastRecovery.bytes);
        if (entry.endsWith("(NTFS)")) {
            const std::string originals = test_images::fixture("ntfs-4k.img.files");
            QCOMPARE(test_images::readFile((dest_ + "/a/b/c/deep.txt").toStdString()),
                     test_images::readFile(originals + "/deep.txt"));
            QCOMPARE(test_images::readFile((dest_ + "/sparse.bin").toStdString()),
                     test_images::readFile(originals + "/sparse.bin"));
        }
        QVERIFY(!anyMarked(window_->resultRoot()));
    }

    void withoutAFileManagerABoxSaysWhereTheFilesAre()
    {
        giveResult();
        ui_->openSucceeds = false;
        recover();
        QCOMPARE(ui_->openedUrls, QList<QUrl>{QUrl::fromLocalFile(dest_)});
        QCOMPARE(ui_->boxes.size(), 1);
        QVERIFY2(ui_->boxes.front().text.contains(dest_), qPrintable(ui_->boxes.front().text));
        QCOMPARE(ui_->boxes.front().caption, ApplicationBaseName());
        QCOMPARE(window_->lastRecovery.recovered, uint64_t(2));
    }

    // The walk waits for the "Save" window to be painted: the first copy finds it painted, titled,
    // its bar one step in and its texts at zero, with the main window taking no input.
    void saveWindowIsPaintedBeforeTheFirstFileIsCopied()
    {
        auto window = openCopierWindow();
        CSaveDataDlg* save = window->saveProgress;
        int paintsBeforeFirstCopy = 0;
        recoverHoldingTheFirstCopy(*window, paintsBeforeFirstCopy, [&] {
            QVERIFY(save->isVisible());
            QCOMPARE(save->windowTitle(), QStringLiteral("Save"));
            QCOMPARE(save->bar()->value(), 2);
            QCOMPARE(save->copiedLabel()->text(), QStringLiteral("0 bytes"));
            QVERIFY2(save->elapsedLabel()->text().startsWith("0:00:"), qPrintable(save->elapsedLabel()->text()));
            // The main window takes no input: a click on its "Result" tab, and its keys pressed on
            // it or on the "Save" window, leave the tabs and the menu bar as they are.
            const QPoint resultTab = window->tabBar->mapTo(window.get(), window->tabBar->tabRect(window->resultTab).center());
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, resultTab);
            for (QWindow* target : {window->windowHandle(), save->windowHandle()}) {
                QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
                QTest::keyClick(target, Qt::Key_F10);
            }
            QCOMPARE(window->tabBar->currentIndex(), window->disksTab);
            QCOMPARE(QApplication::activePopupWidget(), nullptr);
            window->DispatchCommand(ID_SCAN_DISK);
            QCOMPARE(window->scanWizardRuns, 0);
        });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(paintsBeforeFirstCopy > 0);
        QCOMPARE(save->bar()->value(), 6);
        QCOMPARE(save->copiedLabel()->text(), QStringLiteral("3.0 kB"));
        QVERIFY(!save->isVisible());
        QCOMPARE(window->lastRecovery.recovered, uint64_t(2));
        QVERIFY(!anyMarked(window->resultRoot()));
    }

    // One long file moves the count while it is copied: with 1 MiB of a 3 MiB file written, the
    // "Save" window shows that MiB before the file is done.
    void theCountFollowsTheBytesOfTheFileBeingCopied()
    {
        auto window = openCopierWindow();
        CSaveDataDlg* save = window->saveProgress;
        std::atomic<bool> firstWritten{false};
        std::binary_semaphore release(0);
        const std::vector<std::byte> mebibyte(1 << 20, std::byte{7});
        window->copier = [&](const FileNode& file) {
            auto out = window->destination->createFile({}, file.name(), platform::ExistingFile::Replace);
            if (!out || !out->write(mebibyte))
                return CopyOutResult::failure(QStringLiteral("cannot write"), file.name());
            firstWritten = true;
            (void)release.try_acquire_for(std::chrono::seconds(20));
            for (int i = 0; i < 2; ++i)
                (void)out->write(mebibyte);
            (void)out->close();
            return CopyOutResult::success(3 << 20, file.name());
        };
        showMarkedFiles(*window, 1, 3 << 20);
        window->OnRecover();
        QTRY_VERIFY_WITH_TIMEOUT(firstWritten.load(), 10000);
        const QString oneMebibyte = QLocale::c().formattedDataSize(1 << 20, 1, QLocale::DataSizeTraditionalFormat);
        QTRY_COMPARE_WITH_TIMEOUT(save->copiedLabel()->text(), oneMebibyte, 5000);
        QVERIFY(window->RecoveryRunning());
        release.release();
        QTRY_VERIFY_WITH_TIMEOUT(!window->RecoveryRunning(), 10000);
        QCOMPARE(save->copiedLabel()->text(),
                 QLocale::c().formattedDataSize(3 << 20, 1, QLocale::DataSizeTraditionalFormat));
        QCOMPARE(QFileInfo(dest_ + "/0.bin").size(), qint64(3 << 20));
    }

    // The "Save" window has no Cancel: Escape and its caption's close button leave it open and the
    // walk copies every file.
    void escapeAndCloseOnTheSaveWindowLeaveTheRecoveryRunning()
    {
        auto window = openCopierWindow();
        CSaveDataDlg* save = window->saveProgress;
        int paintsBeforeFirstCopy = 0;
        recoverHoldingTheFirstCopy(*window, paintsBeforeFirstCopy, [&] {
            QTest::keyClick(save, Qt::Key_Escape);
            save->close();
            QVERIFY(save->isVisible());
            QVERIFY(window->RecoveryRunning());
        });
        QCOMPARE(window->lastRecovery.recovered, uint64_t(2));
        QCOMPARE(window->lastRecovery.failed, uint64_t(0));
    }

    // The window going away (the program ends) stops the walk after the file it is copying and
    // joins it: nothing of the window is used afterwards.
    void destroyingTheWindowStopsAndJoinsTheWalk_data() { walkBegunRows(); }
    void destroyingTheWindowStopsAndJoinsTheWalk()
    {
        constexpr int kFiles = 200;
        auto window = openCopierWindow();
        std::atomic<int> copies{0};
        startSlowRecovery(*window, kFiles, copies);
        window.reset();
        const int atDestruction = copies.load();
        QTest::qWait(1200); // past the start of a window that is never painted
        QCOMPARE(copies.load(), atDestruction);
        QVERIFY(atDestruction < kFiles);
    }

    // A close of the main window while the "Save" window shows is kept: every marked file is
    // copied, the end's box and the destination are shown, and then the window closes.
    void aCloseDuringTheRecoveryEndsTheProgramAfterIt_data() { walkBegunRows(); }
    void aCloseDuringTheRecoveryEndsTheProgramAfterIt()
    {
        constexpr int kFiles = 20;
        auto window = openCopierWindow();
        bool openAtTheEndBox = false;
        ui_->onBox = [&](const RecordingUiServices::Box&) { openAtTheEndBox = window->isVisible(); };
        std::atomic<int> copies{0};
        startSlowRecovery(*window, kFiles, copies, QStringLiteral("3.bin"));
        QCoreApplication::postEvent(window.get(), new QCloseEvent);
        QTRY_VERIFY_WITH_TIMEOUT(!window->RecoveryRunning(), 20000);
        QCOMPARE(copies.load(), kFiles);
        QCOMPARE(window->lastRecovery.recovered, uint64_t(kFiles - 1));
        QCOMPARE(ui_->boxes.size(), 1);
        QVERIFY2(openAtTheEndBox, "the window closed before the end's box");
        QCOMPARE(ui_->openedUrls.size(), 1);
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Rejected));
    }

    void nothingHappensWhileAScanRuns()
    {
        giveResult();
        ScanRunning = true;
        window_->DispatchCommand(ID_RECOVER);
        window_->OnRecover();
        QVERIFY(ui_->boxes.isEmpty());
        QVERIFY(ui_->browseTitles.isEmpty());
    }
};

QTEST_MAIN(RecoverTest)
#include "recover_uitest.moc"
