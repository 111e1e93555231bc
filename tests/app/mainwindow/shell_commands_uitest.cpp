// Commands of the main window: the toolbar rows and the menus' enabled states in every situation,
// the accelerator, the context menus, the keys, closing the window and the scan guard.
#include "tests/support/ScanDriving.h"

#include "app/mainwindow/CUndeleteApp.h"
#include "app/progress/ScanRunner.h"
#include "app/language/Translate.h"

#include <QApplication>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <atomic>
#include <chrono>

Q_DECLARE_METATYPE(ToolbarRow)

namespace {

QList<int> dispatched(const QSignalSpy& spy)
{
    QList<int> ids;
    for (const QList<QVariant>& call : spy)
        ids.append(call.at(0).toInt());
    return ids;
}

void clickTab(QTabBar* tabBar, int index) { QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(index).center()); }

} // namespace

class ShellCommandsTest : public MainWindowTest {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(useDiskImages({"layout.img"}), "fixture images are not built"); }

    void init() { openWindow(); }

    void cleanup() { closeWindow(); }

    // Each situation applies a whole row: button texts and styles, the five flags, and through
    // the flags the menus.
    void toolbarRowsAndMenuStates_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("resultCommands"); // Recover, Find, Previous, Next on; Scan Disk off
        QTest::newRow("start-up") << "start-up" << false;
        QTest::newRow("Disks tab") << "disks" << false;
        QTest::newRow("Result tab") << "result" << true;
        QTest::newRow("scan start") << "scan start" << false;
        QTest::newRow("scan end") << "scan end" << true;
        QTest::newRow("Disks tab after a scan") << "disks after scan" << false;
    }

    void toolbarRowsAndMenuStates()
    {
        QFETCH(QString, situation);
        QFETCH(bool, resultCommands);
        CUndeleteDlg& w = *window_;
        if (situation == "disks") {
            clickTab(w.tabBar, w.resultTab);
            clickTab(w.tabBar, w.disksTab);
        } else if (situation == "result") {
            clickTab(w.tabBar, w.resultTab);
        } else if (situation == "scan start") {
            clickTab(w.tabBar, w.resultTab);
            w.ApplyToolbarRow(ToolbarRow::ScanStart);
        } else if (situation == "scan end") {
            w.ApplyToolbarRow(ToolbarRow::ScanStart);
            w.ApplyToolbarRow(ToolbarRow::ScanEnd);
        } else if (situation == "disks after scan") {
            w.ApplyToolbarRow(ToolbarRow::ScanEnd);
            clickTab(w.tabBar, w.disksTab);
        }

        const char* texts[] = {"Scan Disk", "Recover", "Find", "Previous", "Next"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(w.toolbarButton(i)->text(), Translate(texts[i]));
            QVERIFY(w.toolbarButton(i)->isVisible());
            QCOMPARE(w.toolbarButton(i)->isEnabled(), i == 0 ? !resultCommands : resultCommands);
        }
        QVERIFY(!w.toolbarButton(5)->isVisible());
        QVERIFY(!w.toolbarButton(6)->isVisible());

        const std::array<bool, CommandFlagCount> flags = {resultCommands, false, false, true, !resultCommands,
                                                          resultCommands, resultCommands, resultCommands};
        QCOMPARE(w.commandEnabled, flags);

        QCOMPARE(menuAction(w.mainMenu, ID_SCAN_DISK)->isEnabled(), !resultCommands);
        for (int id : {ID_FIND, ID_FIND_PREVIOUS, ID_FIND_NEXT})
            QCOMPARE(menuAction(w.mainMenu, id)->isEnabled(), resultCommands);
        for (int id : {ID_EXIT, ID_HELP_CONTENTS, ID_ABOUT, ID_LANGUAGE_ENGLISH, ID_LANGUAGE_KOREAN})
            QVERIFY(menuAction(w.mainMenu, id)->isEnabled());

        rightClick(w.resultList, QPoint(10, 10));
        QCOMPARE(window_->shownMenus.size(), 1);
        const auto& items = window_->shownMenus[0];
        QCOMPARE(items.size(), 4);
        const int ids[] = {ID_RECOVER, ID_FIND, ID_FIND_PREVIOUS, ID_FIND_NEXT};
        const char* itemTexts[] = {"Recover", "Find...\tCtrl+F", "Prevoius", "Next"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(items[i].id, ids[i]);
            QCOMPARE(items[i].text, Translate(itemTexts[i]));
            QCOMPARE(items[i].enabled, resultCommands);
        }
    }

    void tabsShowTheirPanesOnlyWhenTheUserChooses()
    {
        CUndeleteDlg& w = *window_;
        clickTab(w.tabBar, w.resultTab);
        QVERIFY(w.resultTree->isVisible() && w.resultList->isVisible());
        QVERIFY(!w.driveTree->isVisible() && !w.infoPanel->isVisible());
        clickTab(w.tabBar, w.disksTab);
        QVERIFY(w.driveTree->isVisible() && w.infoPanel->isVisible());
        QVERIFY(!w.resultTree->isVisible() && !w.resultList->isVisible());

        // Selecting from the program does not notify: panes and toolbar stay.
        w.SelectTab(w.resultTab);
        QCOMPARE(w.tabBar->currentIndex(), w.resultTab);
        QVERIFY(w.driveTree->isVisible());
        QVERIFY(w.toolbarButton(0)->isEnabled());
    }

    void menuAndAcceleratorCommandsFollowTheirFlags()
    {
        CUndeleteApp app;
        app.InstallAccelerators(window_.get());
        QSignalSpy spy(window_.get(), &CUndeleteDlg::commandDispatched);

        QTest::keyClick(window_->driveTree, Qt::Key_F, Qt::ControlModifier);
        window_->RouteMenuCommand(ID_FIND_NEXT);
        QCOMPARE(dispatched(spy), QList<int>{}); // dropped without a word
        QCOMPARE(ui_->boxes.size(), 0);

        window_->RouteMenuCommand(ID_SCAN_DISK);
        window_->ApplyToolbarRow(ToolbarRow::ScanEnd);
        window_->RouteMenuCommand(ID_SCAN_DISK);
        QTest::keyClick(window_->driveTree, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(window_->driveTree, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dispatched(spy), (QList<int>{ID_SCAN_DISK, ID_FIND}));

        // Ctrl+F in another window of the program still reaches the main window.
        QTextEdit other;
        other.show();
        QTest::keyClick(&other, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(dispatched(spy).last(), ID_FIND);
        QCOMPARE(dispatched(spy).size(), 3);
        app.InstallAccelerators(nullptr);
    }

    void toolbarButtonsRunTheirCommands()
    {
        QSignalSpy spy(window_.get(), &CUndeleteDlg::commandDispatched);
        window_->toolbarButton(1)->trigger(); // disabled at start-up
        window_->toolbarButton(0)->trigger();
        window_->ApplyToolbarRow(ToolbarRow::ResultTab);
        for (int i = 1; i <= 4; ++i)
            window_->toolbarButton(i)->trigger();
        QCOMPARE(dispatched(spy), (QList<int>{ID_SCAN_DISK, ID_RECOVER, ID_FIND, ID_FIND_PREVIOUS, ID_FIND_NEXT}));
    }

    void resultCommandsWaitWhileAScanRuns()
    {
        window_->ApplyToolbarRow(ToolbarRow::ScanEnd);
        ScanRunning = true;
        QSignalSpy spy(window_.get(), &CUndeleteDlg::commandDispatched);
        for (int id : {ID_RECOVER, ID_FIND, ID_FIND_PREVIOUS, ID_FIND_NEXT, ID_PREVIEW})
            window_->DispatchCommand(id);
        QTest::keyClick(window_->driveTree, Qt::Key_Return);
        window_->answerId = ID_FIND;
        rightClick(window_->resultList, QPoint(5, 5));
        QCOMPARE(dispatched(spy), QList<int>{});
        window_->DispatchCommand(ID_SCAN_DISK); // how the user asks a running scan to stop
        QCOMPARE(dispatched(spy), QList<int>{ID_SCAN_DISK});
    }

    void driveTreeContextMenuAndDoubleClick()
    {
        CUndeleteDlg& w = *window_;
        QSignalSpy spy(window_.get(), &CUndeleteDlg::commandDispatched);
        window_->answerId = ID_SCAN_DISK;

        rightClick(w.driveTree, w.driveTree->visualItemRect(w.computerItem).center());
        QCOMPARE(window_->shownMenus.size(), 0); // the root offers no menu
        QCOMPARE(w.driveTree->currentItem(), w.computerItem);

        QTreeWidgetItem* second = w.computerItem->child(1);
        rightClick(w.driveTree, w.driveTree->visualItemRect(second).center());
        QCOMPARE(w.driveTree->currentItem(), second);
        QCOMPARE(window_->shownMenus.size(), 1);
        QCOMPARE(window_->shownMenus[0].size(), 1);
        QCOMPARE(window_->shownMenus[0][0].text, Translate("Scan"));
        QCOMPARE(dispatched(spy), QList<int>{ID_SCAN_DISK});

        // Away from any item the selection is used.
        rightClick(w.driveTree, QPoint(5, w.driveTree->viewport()->height() - 5));
        QCOMPARE(w.driveTree->currentItem(), second);
        QCOMPARE(window_->shownMenus.size(), 2);

        const QPoint itemCentre = w.driveTree->visualItemRect(second).center();
        QTest::mouseClick(w.driveTree->viewport(), Qt::LeftButton, {}, itemCentre);
        QTest::mouseDClick(w.driveTree->viewport(), Qt::LeftButton, {}, itemCentre);
        QCOMPARE(dispatched(spy), (QList<int>{ID_SCAN_DISK, ID_SCAN_DISK, ID_SCAN_DISK}));
    }

    void resultMenuChoiceRunsItsHandler()
    {
        window_->ApplyToolbarRow(ToolbarRow::ScanEnd);
        QSignalSpy spy(window_.get(), &CUndeleteDlg::commandDispatched);
        for (int id : {ID_RECOVER, ID_FIND_PREVIOUS, 0}) {
            window_->answerId = id;
            rightClick(window_->resultTree, QPoint(5, 5));
        }
        QCOMPARE(dispatched(spy), (QList<int>{ID_RECOVER, ID_FIND_PREVIOUS}));
    }

    void escapeDoesNothingAndEnterPreviews()
    {
        QSignalSpy spy(window_.get(), &CUndeleteDlg::commandDispatched);
        QTest::keyClick(window_->driveTree, Qt::Key_Escape);
        QVERIFY(window_->isVisible());
        QTest::keyClick(window_->driveTree, Qt::Key_Return);
        QTest::keyClick(window_->driveTree, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(dispatched(spy), (QList<int>{ID_PREVIEW, ID_PREVIEW}));
    }

    void exitAndCloseEndTheWindow()
    {
        menuAction(window_->mainMenu, ID_EXIT)->trigger();
        QVERIFY(!window_->isVisible());
        QCOMPARE(window_->result(), int(QDialog::Rejected));

        window_ = openMainWindow();
        QVERIFY(window_->close());
        QVERIFY(!window_->isVisible());
    }

    // A worker still running when the window goes is stopped and joined first: it never outlives
    // the members it uses.
    void closingStopsAndJoinsARunningWorker_data()
    {
        QTest::addColumn<bool>("closeFirst");
        QTest::newRow("window closed") << true;
        QTest::newRow("window destroyed") << false;
    }

    void closingStopsAndJoinsARunningWorker()
    {
        QFETCH(bool, closeFirst);
        // The first scan makes the window's scan runner; the worker below runs on it.
        chooseScanDisk(*window_, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!ScanRunning, 20000);
        ScanRunner* runner = window_->scanRunner;
        QVERIFY(runner != nullptr);
        std::atomic<bool> ended{false};
        std::atomic<bool> started{false};
        QVERIFY(runner->start([&ended, &started](const ScanControl& control) -> ScanRunner::EndSequence {
            started = true;
            // A long loop polls the shutdown flag, as every scan loop does.
            while (!control.abandoned())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ended = true;
            return {};
        }));
        ScanRunning = true;
        QTRY_VERIFY(started.load());
        if (closeFirst) {
            window_->close();
            QVERIFY(ended.load());
            QVERIFY(!runner->isRunning());
        }
        window_.reset();
        QVERIFY(ended.load());
    }
};

QTEST_MAIN(ShellCommandsTest)
#include "shell_commands_uitest.moc"
