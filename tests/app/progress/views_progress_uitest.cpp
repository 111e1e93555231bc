// Scan and recovery progress dialogs: the position rule, the 50 steps, Cancel and the scan's
// running flag, and the steps of a job on a worker thread.
#include "app/progress/CProgressDialog.h"
#include "app/dialogs/CSaveDataDlg.h"
#include "app/progress/ScanRunner.h"
#include "disk/scan/ScanControl.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

class ViewsProgressTest : public QObject {
    Q_OBJECT
private slots:
    void cornerRule_data();
    void cornerRule();
    void scanDialogOpensAtTheCornerOneStepIn();
    void fiftyStepsFillTheBarThenItStartsOver();
    void cancelClearsTheRunningFlagUntilTheNextScan();
    void closingFromTheCaptionCancelsToo();
    void stepsWithoutAWindowDoNothing();
    void workerStepsArriveAsQueuedCalls();
    void recoveryDialogHasNoCancelAndStaysRunning();
    void bothDialogsUseTheTemplateFont();
};

// The rows fit a 426 by 68 box centred in the area, with each half rounded down and never left of
// or above the area's corner. For the example, x = 120 + (1000 − 426) / 2 = 407 and y = 200 + (600
// − 68) / 2 = 466.
void ViewsProgressTest::cornerRule_data()
{
    QTest::addColumn<QRect>("area"); // drive tree's corner and client width, height
    QTest::addColumn<QPoint>("corner");
    QTest::newRow("example") << QRect(120, 200, 1000, 600) << QPoint(407, 466);
    QTest::newRow("w 426 keeps x") << QRect(10, 20, 426, 100) << QPoint(10, 36);
    QTest::newRow("w 427 keeps x") << QRect(10, 20, 427, 100) << QPoint(10, 36);
    QTest::newRow("w 428 moves x by 1") << QRect(10, 20, 428, 100) << QPoint(11, 36);
    QTest::newRow("h 68 keeps y") << QRect(10, 20, 500, 68) << QPoint(47, 20);
    QTest::newRow("h 69 keeps y") << QRect(10, 20, 500, 69) << QPoint(47, 20);
    QTest::newRow("h 70 moves y by 1") << QRect(10, 20, 500, 70) << QPoint(47, 21);
    // A 100 by 10 area gives negative offsets, such as (100 − 426) / 2 = −163, so the corner stays
    // at the area's own (5, 6).
    QTest::newRow("smaller than the dialog") << QRect(5, 6, 100, 10) << QPoint(5, 6);
}

void ViewsProgressTest::cornerRule()
{
    QFETCH(QRect, area);
    QFETCH(QPoint, corner);
    CProgressDialog scan;
    CSaveDataDlg save;
    // Both pointers are cast to the base so the braced list has one element type; the two dialogs
    // share Prepare and must place themselves alike.
    for (ProgressDialogBase* d : {static_cast<ProgressDialogBase*>(&scan), static_cast<ProgressDialogBase*>(&save)}) {
        d->Prepare(area.x(), area.y(), area.width(), area.height());
        QCOMPARE(QPoint(d->cornerX(), d->cornerY()), corner);
    }
}

void ViewsProgressTest::scanDialogOpensAtTheCornerOneStepIn()
{
    CProgressDialog scan;
    scan.Begin(120, 200, 1000, 600, QStringLiteral("Searching"));
    QVERIFY(scan.isVisible());
    // Begin moves the window to the corner that Prepare's rule gives for the same area.
    QCOMPARE(scan.pos(), QPoint(407, 466));
    QCOMPARE(scan.windowTitle(), QStringLiteral("Searching"));
    // Begin leaves the bar one step in, and each step adds 2.
    QCOMPARE(scan.bar()->value(), 2);
    // The bar keeps its control identifier as a dynamic property, and the recovery dialog's bar
    // carries another value.
    QCOMPARE(scan.bar()->property("controlId").toInt(), 1033);
    QCOMPARE(scan.cancelButton()->text(), QStringLiteral("Cancel"));
    // Dialog units: the bar lies left of the Cancel button, both inside the dialog.
    QVERIFY(scan.bar()->geometry().right() < scan.cancelButton()->geometry().left());
    QVERIFY(scan.rect().contains(scan.cancelButton()->geometry()));
}

void ViewsProgressTest::fiftyStepsFillTheBarThenItStartsOver()
{
    CProgressDialog scan;
    scan.Begin(0, 0, 0, 0, QStringLiteral("Searching"));
    scan.Reset(QStringLiteral("Advanced Scan: search by signatures (support 200 file types)"));
    // Reset empties the bar, so 49 steps of 2 then give 98.
    QCOMPARE(scan.bar()->value(), 0);
    for (int i = 0; i < 49; ++i)
        scan.StepIt();
    QCOMPARE(scan.bar()->value(), 98);
    scan.StepIt();
    // The fiftieth step reaches the bar's maximum.
    QCOMPARE(scan.bar()->value(), scan.bar()->maximum());
    scan.StepIt();
    // One step past the maximum starts over at one step, 2, not at 0.
    QCOMPARE(scan.bar()->value(), 2);
}

// The scan polls the flag that Cancel clears; the next scan's start sets it again.
void ViewsProgressTest::cancelClearsTheRunningFlagUntilTheNextScan()
{
    ScanRunner runner;
    ScanControl& control = runner.control();
    CProgressDialog scan;
    scan.SetControl(&control);
    // The job polls the control every millisecond until a stop is asked for, then ends with an
    // empty EndSequence.
    const auto untilStopped = [](const ScanControl& job) -> ScanRunner::EndSequence {
        while (!job.stopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return {};
    };
    scan.Begin(0, 0, 800, 600, QStringLiteral("Searching"));
    QVERIFY(runner.start(untilStopped));
    // start has set running by the time it returns, so this check needs no wait.
    QVERIFY(control.running.load());
    // The click clears running, marks a stop as requested and hides the dialog before it returns,
    // so the checks after it need no wait.
    QTest::mouseClick(scan.cancelButton(), Qt::LeftButton);
    QVERIFY(!control.running.load());
    QVERIFY(control.stopRequested());
    QVERIFY(!scan.isVisible());
    // The worker sees the request only at its next poll, so its end is waited for with QTRY.
    QTRY_VERIFY(!runner.isRunning());

    scan.Begin(0, 0, 800, 600, QStringLiteral("Searching"));
    QVERIFY(runner.start(untilStopped));
    QVERIFY(control.running.load());
    // The new start clears the earlier request; otherwise the job would end at once.
    QVERIFY(!control.stopRequested());
    // Setting stop ends the second job without a click, so the runner's thread is done before
    // runner and scan go out of scope.
    control.stop = true;
    QTRY_VERIFY(!runner.isRunning());
}

// Closing the window, as the caption's close box does, clears running just as Cancel does, here
// with a control that belongs to no runner.
void ViewsProgressTest::closingFromTheCaptionCancelsToo()
{
    ScanControl control;
    CProgressDialog scan;
    scan.SetControl(&control);
    scan.Begin(0, 0, 800, 600, QStringLiteral("Searching"));
    scan.close();
    QVERIFY(!control.running.load());
    QVERIFY(!scan.isVisible());
}

// Before Begin makes the window, StepIt and Reset leave the bar at 0 and the title at its default.
// After DestroyWindow, StepIt leaves the 2 that Begin set.
void ViewsProgressTest::stepsWithoutAWindowDoNothing()
{
    CProgressDialog scan;
    scan.StepIt();
    scan.Reset(QStringLiteral("Searching"));
    QCOMPARE(scan.bar()->value(), 0);
    QCOMPARE(scan.windowTitle(), QStringLiteral("Scan"));
    scan.Begin(0, 0, 0, 0, QStringLiteral("Searching"));
    scan.hide();
    scan.DestroyWindow();
    scan.StepIt();
    QCOMPARE(scan.bar()->value(), 2);
}

// FollowSteps makes the runner's steps reach the dialog as queued calls, which land only when the
// test thread processes events.
void ViewsProgressTest::workerStepsArriveAsQueuedCalls()
{
    CProgressDialog scan;
    scan.Begin(0, 0, 0, 0, QStringLiteral("Searching"));
    ScanRunner runner;
    scan.FollowSteps(runner);
    std::atomic<bool> stepped{false};
    QVERIFY(runner.start([&stepped](const ScanControl& control) -> ScanRunner::EndSequence {
        for (int i = 0; i < 20; ++i)
            control.step();
        stepped = true;
        return {};
    }));
    // Plain sleeping, for up to 20 seconds, lets the worker finish its 20 steps while no events
    // are processed.
    for (int i = 0; i < 20000 && !stepped; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QCOMPARE(scan.bar()->value(), 2); // nothing ran on the worker's thread
    // QTRY processes events while it waits, which delivers all 20 queued steps: 2 + 20 × 2 = 42.
    QTRY_COMPARE(scan.bar()->value(), 2 + 20 * 2);
    QTRY_VERIFY(!runner.isRunning());
}

// The recovery dialog has no button, and neither Escape nor close() hides it once shown. Its steps
// add 2 like the scan dialog's.
void ViewsProgressTest::recoveryDialogHasNoCancelAndStaysRunning()
{
    CSaveDataDlg save;
    save.Begin(0, 0, 1000, 600, QStringLiteral("Save"));
    QCOMPARE(save.windowTitle(), QStringLiteral("Save"));
    QCOMPARE(save.bar()->value(), 2);
    QCOMPARE(save.bar()->property("controlId").toInt(), 1140);
    QVERIFY(save.findChildren<QPushButton*>().isEmpty());
    QStringList texts;
    for (QLabel* l : save.findChildren<QLabel*>())
        texts << l->text();
    // The list is sorted so that the order of findChildren does not matter.
    texts.sort();
    // The bytes copied and the time elapsed, from zero.
    QCOMPARE(texts, (QStringList{"0 bytes", "0:00:00", "Coping:", "Elapsed Time:"}));
    save.show();
    QTest::keyClick(&save, Qt::Key_Escape);
    save.close();
    QVERIFY(save.isVisible());
    save.StepIt();
    QCOMPARE(save.bar()->value(), 4);
}

// The templates' 8 points, whatever the desktop's font: their pixel sizes were made for it.
void ViewsProgressTest::bothDialogsUseTheTemplateFont()
{
    // The desktop font is 14 points only while the dialogs are built, then restored for later
    // tests. Both dialogs must still come out at 8 points.
    const QFont desktop = QApplication::font();
    QApplication::setFont(QFont(desktop.family(), 14));
    CProgressDialog scan;
    CSaveDataDlg save;
    QApplication::setFont(desktop);
    // An explicit element type lets the list hold both dialog classes through their base.
    for (ProgressDialogBase* dialog : std::initializer_list<ProgressDialogBase*>{&scan, &save}) {
        dialog->Begin(0, 0, 0, 0, QStringLiteral("Save"));
        QCOMPARE(dialog->font().pointSize(), 8);
        QCOMPARE(dialog->bar()->font().pointSize(), 8);
    }
}

// QTEST_MAIN makes the QApplication the widgets need and runs each private slot.
QTEST_MAIN(ViewsProgressTest)
#include "views_progress_uitest.moc"
