// Driving a recovery in interface tests without a disk: a main window whose Recover copies
// through a function of the test, a tree of marked files, and a recovery whose first copy is held
// while the test looks at the "Save" window.
#pragma once

#include "tests/support/ShellTestSupport.h"

#include "app/dialogs/CSaveDataDlg.h"
#include "disk/tree/FileMarks.h"
#include "tests/disk/recovery/RecoveryTestTree.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <semaphore>

// A main window whose recovery copies through a test copier instead of the scan's reader; the
// copier may write through the recovery's destination folder.
class CopierWindow : public TestMainWindow {
public:
    std::function<CopyOutResult(const FileNode&)> copier;
    platform::DestinationFolder* destination = nullptr; // the running recovery's

protected:
    std::optional<RecoveryPlan> PlanCopies(platform::DestinationFolder& folder, const QString&) override
    {
        destination = &folder;
        return RecoveryPlan{copier, RecoveryWalkRules{}};
    }
};

// Shown, with no partition sharing a file system with the destination.
inline std::unique_ptr<CopierWindow> openCopierWindow()
{
    auto window = std::make_unique<CopierWindow>();
    window->CreateDialogWindow();
    window->scannedPartitionDevice = [](const PartitionRecord&) { return std::optional<dev_t>(); };
    window->show();
    return window;
}

// `count` marked files of `size` bytes in one folder, shown in the window's views.
inline void showMarkedFiles(CUndeleteDlg& window, int count, uint64_t size)
{
    FileNode* root = makeResultRoot();
    for (int i = 0; i < count; ++i)
        recovery_test::addFile(root, {"f"}, QStringLiteral("%1.bin").arg(i), uint64_t(i), size);
    FinishTree(root);
    window.ShowResultTree(root);
}

// Counts the paint events a widget receives; read from any thread.
class PaintCounter : public QObject {
public:
    std::atomic<int> paints{0};

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Recovers two marked files of 1536 bytes. The first copy is held until `whileHeld` has run on
// the main thread; `paintsBeforeFirstCopy` is the number of paint events the "Save" window had
// received when that copy began. Returns once the recovery's end sequence has run.
inline void recoverHoldingTheFirstCopy(CopierWindow& window, int& paintsBeforeFirstCopy,
                                       const std::function<void()>& whileHeld)
{
    PaintCounter counter;
    window.saveProgress->installEventFilter(&counter);
    std::atomic<int> copies{0};
    std::atomic<int> paintsAtFirstCopy{-1};
    std::binary_semaphore release(0);
    window.copier = [&](const FileNode& file) {
        if (copies++ == 0) {
            paintsAtFirstCopy = counter.paints.load();
            (void)release.try_acquire_for(std::chrono::seconds(20));
        }
        return CopyOutResult::success(1536, file.name());
    };
    showMarkedFiles(window, 2, 1536);
    window.OnRecover();
    QVERIFY(window.RecoveryRunning());
    QTRY_VERIFY_WITH_TIMEOUT(copies.load() == 1, 10000);
    paintsBeforeFirstCopy = paintsAtFirstCopy.load();
    whileHeld();
    release.release();
    QTRY_VERIFY_WITH_TIMEOUT(!window.RecoveryRunning(), 10000);
    window.saveProgress->removeEventFilter(&counter);
    QCOMPARE(copies.load(), 2);
}
