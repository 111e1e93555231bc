// Commands of the main window: the toolbar rows and the menus' enabled states in every situation,
// the accelerator, the context menus, the keys, closing the window and the scan guard; and the
// keyboard alone reaching the panes, the tabs and the menu bar.
#include "tests/support/ScanDriving.h"

#include "app/mainwindow/CUndeleteApp.h"
#include "app/progress/ScanRunner.h"
#include "app/language/Translate.h"
#include "disk/tree/FileMarks.h"
#include "disk/tree/FileNode.h"

#include <QApplication>
#include <QMenu>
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

// A found-file tree of one folder with three files, shown in the result views.
void showSmallResult(CUndeleteDlg& w)
{
    FileNode* root = makeResultRoot();
    auto* folder = new FileNode(QStringLiteral("docs"));
    folder->isFolder = 1;
    root->AddChild(folder);
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        folder->AddChild(new FileNode(QString::fromLatin1(name)));
    FinishTree(root);
    w.ShowResultTree(root);
}

// A key pressed on the window, as the display delivers it: to the widget with the focus.
void press(CUndeleteDlg& w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(w.windowHandle(), key, modifiers);
}

// The tab shown: its panes visible, the other tab's hidden, and its toolbar row applied.
bool showsTab(CUndeleteDlg& w, bool result)
{
    return w.tabBar->currentIndex() == (result ? w.resultTab : w.disksTab) && w.resultTree->isVisible() == result
           && w.resultList->isVisible() == result && w.driveTree->isVisible() == !result
           && w.infoPanel->isVisible() == !result && w.toolbarButton(0)->isEnabled() == !result
           && w.toolbarButton(1)->isEnabled() == result;
}

} // namespace

class ShellCommandsTest : public MainWindowTest {
    Q_OBJECT

    // The window shown with a small result, active, on the tab the user chose.
    void showActive(bool resultTab)
    {
        CUndeleteDlg& w = *window_;
        showSmallResult(w);
        if (resultTab)
            clickTab(w.tabBar, w.resultTab);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.focusWidget(), resultTab ? static_cast<QWidget*>(w.resultTree) : w.driveTree);
    }

private slots:
    void initTestCase() { QVERIFY2(useDiskImages({"layout.img"}), "fixture images are not built"); }

    void init() { openWindow(); }

    void cleanup()
    {
        closeWindow();
        TestSettings::clearLanguage();
    }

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

    // Tab and Shift+Tab walk the tab bar and the panes of the tab shown and come round again;
    // the list is left at once rather than walked cell by cell.
    void tabWalksTheTabBarAndTheShownPanes_data()
    {
        QTest::addColumn<bool>("resultTab");
        QTest::newRow("Disks") << false;
        QTest::newRow("Result") << true;
    }
    void tabWalksTheTabBarAndTheShownPanes()
    {
        QFETCH(bool, resultTab);
        showActive(resultTab);
        if (QTest::currentTestFailed())
            return;
        CUndeleteDlg& w = *window_;
        const QList<QWidget*> order = resultTab ? QList<QWidget*>{w.resultTree, w.resultList, w.tabBar}
                                                : QList<QWidget*>{w.driveTree, w.infoPanel, w.tabBar};
        for (int i = 1; i <= 6; ++i) {
            press(w, Qt::Key_Tab);
            QCOMPARE(w.focusWidget(), order[i % 3]);
        }
        for (int i = 5; i >= 0; --i) {
            press(w, Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(w.focusWidget(), order[i % 3]);
        }
    }

    // Ctrl+Tab and Ctrl+PgDown choose the next tab, Ctrl+Shift+Tab and Ctrl+PgUp the one before,
    // from wherever the focus is (a list takes PgUp for itself): as a click on the tab does, with
    // its panes, the focus in them and its toolbar row. After a scan this is the way back to Disks.
    void ctrlKeysSwitchTheTabs()
    {
        showActive(true);
        if (QTest::currentTestFailed())
            return;
        CUndeleteDlg& w = *window_;
        w.ApplyToolbarRow(ToolbarRow::ScanEnd);
        press(w, Qt::Key_Tab);
        QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.resultList));
        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            bool result; // the tab shown afterwards
        };
        const Step steps[] = {
            {Qt::Key_PageUp, Qt::ControlModifier, false},
            {Qt::Key_PageDown, Qt::ControlModifier, true},
            {Qt::Key_Tab, Qt::ControlModifier, false},
            {Qt::Key_Tab, Qt::ControlModifier, true},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, false},
            {Qt::Key_PageUp, Qt::ControlModifier, true}, // the first tab's previous is the last
        };
        for (const Step& step : steps) {
            press(w, step.key, step.modifiers);
            QVERIFY2(showsTab(w, step.result), qPrintable(QKeySequence(QKeyCombination(step.modifiers, step.key)).toString()));
            QCOMPARE(w.focusWidget(), step.result ? static_cast<QWidget*>(w.resultTree) : w.driveTree);
        }
    }

    // The tab bar takes the focus by Tab, as a tab control does: the arrows then choose the tab
    // with the focus staying on the bar, and the next Tab goes into the chosen tab's panes.
    void arrowsOnTheFocusedTabBarChooseTheTab()
    {
        showActive(false);
        if (QTest::currentTestFailed())
            return;
        CUndeleteDlg& w = *window_;
        press(w, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.tabBar));
        press(w, Qt::Key_Right);
        QVERIFY(showsTab(w, true));
        QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.tabBar));
        press(w, Qt::Key_Tab);
        QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.resultTree));
        press(w, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.tabBar));
        press(w, Qt::Key_Left);
        QVERIFY(showsTab(w, false));
        press(w, Qt::Key_Tab);
        QCOMPARE(w.focusWidget(), w.driveTree);
    }

    // Alt alone and F10 reach the menu bar in every language, whose texts have no mnemonics; the
    // arrows and Enter then choose an item. Alt chooses the first title, which shows it; F10
    // opens its menu.
    void altAndF10ReachTheMenuBar_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("alt");
        for (const char* language : {"English", "German", "Russian"}) {
            QTest::addRow("Alt, %s", language) << QString::fromLatin1(language) << true;
            QTest::addRow("F10, %s", language) << QString::fromLatin1(language) << false;
        }
    }
    void altAndF10ReachTheMenuBar()
    {
        QFETCH(QString, language);
        QFETCH(bool, alt);
        closeWindow();
        TestSettings::storeLanguage(language);
        openWindow();
        showActive(false);
        if (QTest::currentTestFailed())
            return;
        CUndeleteDlg& w = *window_;
        QMenuBar* bar = w.menuBarWidget();
        QMenu* file = bar->actions().value(0)->menu();
        QCOMPARE(file->title(), Translate("File"));
        QSignalSpy spy(window_.get(), &CUndeleteDlg::commandDispatched);
        if (alt) {
            const QRect title = bar->actionGeometry(file->menuAction());
            const QImage unchosen = bar->grab(title).toImage();
            press(w, Qt::Key_Alt);
            QCOMPARE(bar->activeAction(), file->menuAction());
            QCOMPARE(QApplication::activePopupWidget(), nullptr);
            QVERIFY2(bar->grab(title).toImage() != unchosen, "the chosen title looks as before");
            press(w, Qt::Key_Down); // opens the menu at its first item
        } else {
            press(w, Qt::Key_F10);
            QCOMPARE(QApplication::activePopupWidget(), file);
            press(w, Qt::Key_Down); // the first item
        }
        QCOMPARE(QApplication::activePopupWidget(), file);
        press(w, Qt::Key_Return);
        QCOMPARE(dispatched(spy), QList<int>{ID_SCAN_DISK});
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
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
