// The panes of the tab that is not shown, on a real display: a click on a tab moves the focus into
// the panes it shows, and keys pressed there never reach the hidden panes, so no key marks,
// unmarks or selects anything the user cannot see (and the next Recover copies only what the
// user chose).
#include "tests/support/ScanDriving.h"

#include <QApplication>
#include <QTabBar>
#include <QTextEdit>
#include <QWindow>

#include <vector>

namespace {

// A click at a point of a widget, sent to its window as the display delivers one.
void click(QWidget* widget, QPoint pos)
{
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, pos));
}

// A click on a tab: its panes show, the first of them takes the focus, and the other tab's panes
// are hidden.
void clickTab(CUndeleteDlg& w, int tab, const QList<QWidget*>& shown, const QList<QWidget*>& hidden)
{
    click(w.tabBar, w.tabBar->tabRect(tab).center());
    QTRY_VERIFY(shown[0]->isVisible() && shown[1]->isVisible());
    for (const QWidget* pane : hidden)
        QVERIFY2(!pane->isVisible(), qPrintable(pane->objectName()));
    QCOMPARE(QApplication::focusWidget(), shown[0]);
}

// Keys pressed on the window: each goes to whichever widget has the focus, as a user's would.
// After each, the focus must lie outside the hidden panes.
void pressKeys(QWidget* window, const QList<QWidget*>& hidden, const QList<Qt::Key>& keys)
{
    for (Qt::Key key : keys) {
        QTest::keyClick(window->windowHandle(), key);
        const QWidget* focus = QApplication::focusWidget();
        for (const QWidget* pane : hidden)
            QVERIFY2(focus == nullptr || (focus != pane && !pane->isAncestorOf(focus)),
                     qPrintable(QStringLiteral("%1 took the focus from a key").arg(pane->objectName())));
    }
}

// What a key could change in the result views.
struct ResultViewsState {
    std::vector<CheckState> marks; // every node's, depth-first
    FileNode* folder = nullptr;    // selected in the result tree
    std::vector<FileNode*> listSelection;
    int listCurrentRow = -1;
    bool operator==(const ResultViewsState&) const = default;
};

ResultViewsState resultViewsState(CUndeleteDlg& w)
{
    ResultViewsState state;
    ForEachDescendant(w.resultRoot(), [&](FileNode* node) { state.marks.push_back(NodeCheckState(node)); });
    state.folder = w.resultTree->SelectedNode();
    state.listSelection = w.resultList->SelectedNodes();
    state.listCurrentRow = w.resultList->currentIndex().row();
    return state;
}

// What a key could change in the drive tree and the details panel.
struct DriveTreeState {
    QTreeWidgetItem* current = nullptr;
    bool rootExpanded = false;
    QString details;
    bool operator==(const DriveTreeState&) const = default;
};

DriveTreeState driveTreeState(CUndeleteDlg& w)
{
    return {w.driveTree->currentItem(), w.computerItem->isExpanded(), w.infoPanel->toPlainText()};
}

const QList<Qt::Key> kKeys = {Qt::Key_Tab, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Down,
                              Qt::Key_Space, Qt::Key_Tab,  Qt::Key_Up,  Qt::Key_Space, Qt::Key_End,
                              Qt::Key_Space, Qt::Key_Left, Qt::Key_Tab, Qt::Key_Space};

} // namespace

class HiddenPanesKeysTest : public MainWindowTest {
    Q_OBJECT

    // The demonstration disk scanned, and the folder Photos clicked in the result tree.
    void scanAndClickPhotos()
    {
        TestMainWindow& w = *window_;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY2(scanDemoDisk(w), "the demonstration disk could not be scanned");
        FileNode* photos = nodeNamed(w.resultRoot(), QStringLiteral("Photos"));
        QVERIFY(photos != nullptr);
        const QModelIndex item = w.resultTree->resultModel()->indexOf(photos);
        w.resultTree->scrollTo(item);
        const QRect rect = w.resultTree->visualRect(item);
        click(w.resultTree->viewport(), QPoint(rect.right() - 4, rect.center().y())); // on its name, not its box
        QTRY_COMPARE(w.resultTree->SelectedNode(), photos);
        QVERIFY(w.resultList->model()->rowCount() > 1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.resultTree));
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(useDiskImages({"demo.img"}), "fixture images are not built");
    }

    void init() { openWindow(); }
    void cleanup() { closeWindow(); }

    void keysOnTheDisksTabLeaveTheHiddenResultsAlone()
    {
        scanAndClickPhotos();
        if (QTest::currentTestFailed())
            return;
        TestMainWindow& w = *window_;
        const ResultViewsState before = resultViewsState(w);
        QCOMPARE(w.resultRoot()->markedCount(), uint64_t(0));

        clickTab(w, w.disksTab, {w.driveTree, w.infoPanel}, {w.resultTree, w.resultList});
        if (QTest::currentTestFailed())
            return;
        pressKeys(&w, {w.resultTree, w.resultList}, kKeys);
        QCOMPARE(w.resultRoot()->markedCount(), uint64_t(0));
        QVERIFY2(resultViewsState(w) == before, "a key changed a mark or the selection in the hidden result views");

        click(w.tabBar, w.tabBar->tabRect(w.resultTab).center());
        QTRY_VERIFY(w.resultTree->isVisible());
        QVERIFY2(resultViewsState(w) == before, "the result views came back changed");
    }

    void keysOnTheResultTabLeaveTheHiddenDriveTreeAlone()
    {
        scanAndClickPhotos();
        if (QTest::currentTestFailed())
            return;
        TestMainWindow& w = *window_;
        click(w.tabBar, w.tabBar->tabRect(w.disksTab).center());
        QTRY_VERIFY(w.driveTree->isVisible());
        const QRect entry = w.driveTree->visualItemRect(w.driveTree->currentItem());
        click(w.driveTree->viewport(), entry.center());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.driveTree));
        const DriveTreeState before = driveTreeState(w);

        clickTab(w, w.resultTab, {w.resultTree, w.resultList}, {w.driveTree, w.infoPanel});
        if (QTest::currentTestFailed())
            return;
        pressKeys(&w, {w.driveTree, w.infoPanel}, kKeys);
        QVERIFY2(driveTreeState(w) == before, "a key moved the hidden drive tree's selection");
    }
};

QTEST_MAIN(HiddenPanesKeysTest)
#include "hidden_panes_keys_xtest.moc"
