// The Scan Disk command on the main window: Cancel in the scan-mode dialog, a whole fast scan of
// a fixture NTFS partition, "My computer", a second Scan Disk during a scan, a scan that ends
// while "Disks" is shown, Find during a scan, and closing the window during a scan.
#include "tests/support/ScanDriving.h"

#include "app/progress/CProgressDialog.h"
#include "app/find/FindMarkSettings.h"
#include "app/progress/ScanRunner.h"
#include "app/language/Translate.h"
#include "disk/ntfs/CNTFSDrive.h"
#include "disk/tree/FileMarks.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

QTreeWidgetItem* entryNamed(CUndeleteDlg& w, const QString& text)
{
    for (int i = 0; i < w.computerItem->childCount(); ++i)
        if (w.computerItem->child(i)->text(0) == text)
            return w.computerItem->child(i);
    return nullptr;
}

uint64_t fileCount(FileNode* root)
{
    uint64_t files = 0;
    if (root != nullptr)
        ForEachDescendant(root, [&](FileNode* n) { files += n->isFolder ? 0 : 1; });
    return files;
}

} // namespace

class ScanCommandTest : public MainWindowTest {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(useDiskImages({"ntfs-4k.img", "fat16.img"}), "fixture images are not built"); }

    void init()
    {
        openWindow();
        if (QTest::currentTestFailed())
            return;
        QTreeWidgetItem* ntfs = entryNamed(*window_, QStringLiteral("ntfs-4k.img #1 (NTFS)"));
        QVERIFY(ntfs != nullptr);
        window_->driveTree->setCurrentItem(ntfs);
    }

    void cleanup() { closeWindow(); }

    void cancelInTheScanModeDialogChangesNothing()
    {
        CUndeleteDlg& w = *window_;
        const int tab = w.tabBar->currentIndex();
        window_->DispatchCommand(ID_SCAN_DISK);
        QCOMPARE(window_->scanWizardRuns, 1);
        QCOMPARE(w.tabBar->currentIndex(), tab);
        QVERIFY(w.toolbarButton(0)->isEnabled());
        QVERIFY(!w.resultTree->isVisible());
        QVERIFY(!ScanRunning);
    }

    // The scan's progress is centred on the client area by its width and height, as the "Save"
    // progress is: with an even excess over 426 x 68, width - 1 would put it a pixel off.
    void scanProgressIsCentredOnTheClientArea()
    {
        CUndeleteDlg& w = *window_;
        const QSize client = w.clientArea()->size();
        w.resize(w.size() + QSize((client.width() - 426) % 2, (client.height() - 68) % 2));
        QTRY_VERIFY((w.clientArea()->width() - 426) % 2 == 0 && (w.clientArea()->height() - 68) % 2 == 0);
        chooseScanDisk(*window_, 0);
        const QPoint tree = w.driveTree->mapToGlobal(QPoint(0, 0));
        QCOMPARE(w.scanProgress->cornerX(), tree.x() + (w.clientArea()->width() - 426) / 2);
        QCOMPARE(w.scanProgress->cornerY(), tree.y() + (w.clientArea()->height() - 68) / 2);
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 20000);
    }

    void fastScanOfAnNtfsPartition()
    {
        CUndeleteDlg& w = *window_;
        chooseScanDisk(*window_, 0);
        // The scan start: "Result" page, result commands off, the flag set.
        QVERIFY(ScanRunning);
        QCOMPARE(w.tabBar->currentIndex(), w.resultTab);
        QVERIFY(!w.driveTree->isVisible());
        QVERIFY(w.resultTree->isVisible());
        for (int i = 1; i <= 4; ++i)
            QVERIFY(!w.toolbarButton(i)->isEnabled());
        QCOMPARE(ScannedEntryText, QStringLiteral("ntfs-4k.img #1 (NTFS)"));
        QVERIFY(w.scanProgress != nullptr && w.scanProgress->isVisible());
        QCOMPARE(w.scanProgress->windowTitle(), QStringLiteral("Searching"));
        QCOMPARE(w.scanPartition.fsCode, 50);

        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 20000);
        QCOMPARE(fileCount(w.resultRoot()), uint64_t(7));
        QCOMPARE(w.resultRoot()->name(), QStringLiteral("Deleted files"));
        QCOMPARE(w.statusPane(1)->text(), Translate("Deleted files") + QStringLiteral(": 7"));
        QVERIFY(w.statusPane(2)->text().startsWith(Translate("Total files") + QStringLiteral(": ")));
        QVERIFY(resultCommandsOn(w));
        QVERIFY(w.ntfsDrive && w.ntfsDrive->isOpen());
        QVERIFY(w.ntfsHandle);
        QVERIFY(ui_->boxes.isEmpty());
        QCOMPARE(w.scanMode, 0);
        QVERIFY(!w.scanProgress->isVisible());

        // A second scan replaces the tree and the reader, and the first one's device is closed.
        const CNTFSDrive* first = w.ntfsDrive.get();
        const std::weak_ptr<CNTFSDrive> firstDrive = w.ntfsDrive;
        const std::weak_ptr<platform::Device> firstDevice = w.ntfsHandle;
        w.OnSwitchPage(w.disksTab);
        w.driveTree->setCurrentItem(entryNamed(w, QStringLiteral("ntfs-4k.img #1 (NTFS)")));
        chooseScanDisk(*window_, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 20000);
        QCOMPARE(w.scanMode, 1);
        QCOMPARE(fileCount(w.resultRoot()), uint64_t(7));
        QVERIFY(w.ntfsDrive.get() != first);
        QVERIFY(firstDrive.expired());
        QVERIFY(firstDevice.expired());
    }

    // The user goes back to "Disks" while the scan runs: its end fills the views but leaves them
    // hidden, and neither Tab nor Space reaches them.
    void scanEndingOnTheDisksTabLeavesTheResultViewsHidden()
    {
        TestMainWindow& w = *window_;
        chooseScanDisk(w, 0);
        w.scanWizardAnswer = QDialog::Rejected; // a Space on Scan Disk below starts nothing
        w.tabBar->setCurrentIndex(w.disksTab);  // the user's tab switch
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 20000);
        QVERIFY(fileCount(w.resultRoot()) > 0);
        QVERIFY(w.driveTree->isVisible());
        QVERIFY(!w.resultTree->isVisible());
        QVERIFY(!w.resultList->isVisible());

        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.driveTree->setFocus();
        for (int i = 0; i < 16; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus != nullptr);
            for (QWidget* view : {static_cast<QWidget*>(w.resultTree), static_cast<QWidget*>(w.resultList)})
                QVERIFY2(focus != view && !view->isAncestorOf(focus), qPrintable(focus->objectName()));
            QTest::keyClick(focus, Qt::Key_Space);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(w.resultRoot()->markedCount(), uint64_t(0));
        QVERIFY(!ScanRunning);
    }

    // A scan empties the views at its start: Next and Previous then test nothing, and the tree
    // shown before, freed at the scan's end, gets no marks.
    void findDuringAScanTestsNothing()
    {
        CUndeleteDlg& w = *window_;
        chooseScanDisk(*window_, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 20000);
        FileNode* previous = w.resultRoot();
        QVERIFY(fileCount(previous) > 0);
        w.findSettings->mode = FindMarkSettings::MarkMatches;
        w.findSettings->scope = FindMarkSettings::EntireDisk;

        chooseScanDisk(*window_, 1);
        QVERIFY(ScanRunning); // its end waits for the event loop
        ui_->boxes.clear();
        w.OnFindNext();
        w.OnFindPrevious();
        QCOMPARE(previous->markedCount(), uint64_t(0));
        QCOMPARE(ui_->boxes.size(), 2);
        for (const auto& box : ui_->boxes)
            QCOMPARE(box.text, QStringLiteral("No items found"));
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 20000);
    }

    void fatScanKeepsItsVolumeAndTheNtfsReader()
    {
        CUndeleteDlg& w = *window_;
        chooseScanDisk(*window_, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 20000);
        const auto ntfs = w.ntfsDrive;
        QVERIFY(ntfs);
        w.OnSwitchPage(w.disksTab);
        w.driveTree->setCurrentItem(entryNamed(w, QStringLiteral("fat16.img #1 (FAT16)")));
        chooseScanDisk(*window_, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 20000);
        QCOMPARE(w.scanPartition.fsCode, 16);
        QVERIFY(w.fatVolume);
        QCOMPARE(w.ntfsDrive, ntfs); // a scan of another kind leaves the NTFS reader as it was
        QVERIFY(fileCount(w.resultRoot()) > 10);
        QCOMPARE(w.statusPane(1)->text(),
                 Translate("Deleted files") + QStringLiteral(": ") + QString::number(fileCount(w.resultRoot())));
    }

    void myComputerShowsTheMessageAndAnEmptyResult()
    {
        CUndeleteDlg& w = *window_;
        w.driveTree->setCurrentItem(w.computerItem);
        chooseScanDisk(*window_, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 20000);
        QCOMPARE(ui_->boxes.size(), 1);
        const QString text = Translate("Select logical drive and press Scan button");
        QCOMPARE(ui_->boxes[0].text, text);
        QCOMPARE(ui_->boxes[0].caption, text);
        QCOMPARE(fileCount(w.resultRoot()), uint64_t(0));
        QCOMPARE(w.statusPane(2)->text(), Translate("Total files") + QStringLiteral(": 0"));
        QCOMPARE(w.statusPane(1)->text(), Translate("Deleted files") + QStringLiteral(": 0"));
        QVERIFY(resultCommandsOn(w));
    }

    // Until the end sequence has run the scan counts as running: Scan Disk then only asks it to
    // stop, with any method, and no second scan starts.
    void scanDiskDuringAScanAsksItToStop_data()
    {
        QTest::addColumn<int>("secondMode");
        QTest::newRow("fast") << 0;
        QTest::newRow("raw") << 2;
    }

    void scanDiskDuringAScanAsksItToStop()
    {
        QFETCH(int, secondMode);
        CUndeleteDlg& w = *window_;
        int ends = 0;
        chooseScanDisk(*window_, 1);
        QVERIFY(ScanRunning);
        connect(w.scanRunner, &ScanRunner::finished, this, [&] { ++ends; });
        chooseScanDisk(*window_, secondMode);
        QVERIFY(w.scanControl.stop.load());
        QVERIFY(ScanRunning);
        QCOMPARE(w.scanMode, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 20000);
        QTest::qWait(50);
        QCOMPARE(ends, 1);
        QVERIFY(resultCommandsOn(w));
    }

    // The worker is held at its first progress step until the user's stop, so the scan cannot
    // end by itself before Cancel: it ends early, with fewer records seen than a whole sweep.
    void cancelInTheProgressDialogEndsTheScan()
    {
        CUndeleteDlg& w = *window_;
        chooseScanDisk(*window_, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 20000);
        const QString wholeSweep = w.statusPane(2)->text();
        w.OnSwitchPage(w.disksTab);
        w.driveTree->setCurrentItem(entryNamed(w, QStringLiteral("ntfs-4k.img #1 (NTFS)")));

        // Shared, not on this stack: a failed check returns while the worker may still be held.
        const auto held = std::make_shared<std::atomic<bool>>(false);
        const std::function<void()> step = w.scanControl.onStep;
        ScanControl* control = &w.scanControl;
        w.scanControl.onStep = [step, held, control] {
            step();
            *held = true;
            while (!control->stopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        chooseScanDisk(*window_, 1);
        QTRY_VERIFY_WITH_TIMEOUT(held->load(), 20000);
        QVERIFY(ScanRunning);
        QVERIFY(w.scanControl.running.load());
        w.scanProgress->cancelButton()->click();
        QVERIFY(!w.scanControl.running.load());
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 20000);
        w.scanControl.onStep = step;

        QVERIFY(resultCommandsOn(w));
        QVERIFY(w.resultRoot() != nullptr);
        const auto recordsSeen = [](const QString& pane) { return pane.section(QLatin1Char(' '), -1).toULongLong(); };
        QVERIFY2(recordsSeen(w.statusPane(2)->text()) < recordsSeen(wholeSweep),
                 qPrintable(w.statusPane(2)->text() + QStringLiteral(" / ") + wholeSweep));
    }

    void closingTheWindowDuringAScanJoinsTheWorker()
    {
        chooseScanDisk(*window_, 1);
        QVERIFY(ScanRunning);
        window_->close();
        window_.reset();
        QVERIFY(!ScanRunning);
    }
};

QTEST_MAIN(ScanCommandTest)
#include "scan_command_uitest.moc"
