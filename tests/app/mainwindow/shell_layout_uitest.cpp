// The main window's pane layout: dialog units, the fixed bands, the tab bar's place and the
// splitter's drag limits.
#include "tests/support/ShellTestSupport.h"

#include "app/mainwindow/DialogUnits.h"

#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Sends one mouse event straight to the widget, so its handler has run by the time the call
// returns. A move carries no button of its own, only the buttons in `held`; a press or release
// names the left button.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A drag on the client area from `from` through `to`, as the splitter receives it.
void drag(QWidget* client, int from, int to)
{
    // The drag runs along the client's vertical middle, so only the x positions decide whether the
    // splitter's strip is hit.
    const int y = client->height() / 2;
    sendMouse(client, QEvent::MouseButtonPress, QPoint(from, y), Qt::LeftButton);
    sendMouse(client, QEvent::MouseMove, QPoint(to, y), Qt::LeftButton);
    // The release lists no held buttons, since the left button is already up by then.
    sendMouse(client, QEvent::MouseButtonRelease, QPoint(to, y), Qt::NoButton);
}

} // namespace

class ShellLayoutTest : public QObject {
    Q_OBJECT

    TestSettings settings_;
    // Both are made anew by init for each test function and dropped by cleanup, so no split
    // position or drag state carries over from one test to the next.
    std::unique_ptr<TestMainWindow> window_;
    std::unique_ptr<RecordingUiServices> ui_;

    QWidget* client() const { return window_->clientArea(); }

    // Where the panes start: y = 84, or lower where the tab bar needs more room with this font.
    int panesTop() const { return std::max(84, window_->tabBar->geometry().bottom() + 1); }
    // The status bar: 18 pixels, or as high as its panes need with this font.
    int statusHeight() const { return std::max(18, window_->statusBar->sizeHint().height()); }

    // Checks every pane against the bands for split position `split`.
    void verifyPanes(int split) const
    {
        // For a client 900 wide and split 240, the left panes take x 0 to 239, a 4-pixel strip
        // follows, and the right panes start at 244 with width 656. Both heights clamp at 0 when
        // the client is shorter than the bands.
        const int w = client()->width();
        const int h = client()->height();
        const int height = std::max(0, h - panesTop() - statusHeight());
        const QRect left(0, panesTop(), split, height);
        const QRect right(split + 4, panesTop(), std::max(0, w - split - 4), height);
        // The Disks and Result panes share the same rectangles, so the hidden tab's panes must sit
        // exactly where the shown ones do.
        QCOMPARE(window_->driveTree->geometry(), left);
        QCOMPARE(window_->resultTree->geometry(), left);
        QCOMPARE(window_->infoPanel->geometry(), right);
        QCOMPARE(window_->resultList->geometry(), right);
        // The toolbar takes the full width and all the height above the tab bar.
        QCOMPARE(window_->toolBar->geometry(), QRect(0, 0, w, window_->tabBar->y()));
    }

private slots:
    // A disk image that cannot exist gives a window with an empty drive tree, so no real disk is
    // read by any layout test.
    void initTestCase() { useDiskImages({"/nonexistent-qorvane-folder/disk0.img"}); }

    void init()
    {
        // The recorder comes before the window, so a message box shown during start-up, such as
        // the missing disk's, goes to it rather than to the screen.
        ui_ = std::make_unique<RecordingUiServices>();
        window_ = openMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // The resize can take effect later, so the test waits until the width matches before it
        // compares any geometry.
        window_->resize(900, 640);
        QTRY_COMPARE(window_->width(), 900);
    }

    void cleanup()
    {
        // The window is destroyed while the recording services it was opened with still exist.
        window_.reset();
        ui_.reset();
    }

    void dialogUnitsFollowTheWindowsRule_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("baseX");
        QTest::addColumn<int>("baseY");
        QTest::addColumn<int>("pixelsX");
        QTest::addColumn<int>("pixelsY");
        // Rows trace X = units × baseX / 4 and Y = units × baseY / 8, rounded half away from zero.
        // For example, 530 × 6 / 4 = 795 and 530 × 13 / 8 = 861.25 → 861, while 361 × 6 / 4 =
        // 541.5 → 542.
        QTest::newRow("window width 530, base 6x13") << 530 << 6 << 13 << 795 << 861;
        QTest::newRow("window height 361: .5 and .625 round up") << 361 << 6 << 13 << 542 << 587;
        // 7 × 6 / 4 and 7 × 12 / 8 are both 10.5 and give 11; the negative row gives -11 the same
        // way.
        QTest::newRow("half rounds away from zero") << 7 << 6 << 12 << 11 << 11;
        // 29 × 13 / 8 = 47.125 rounds down to 47, and 29 × 6 / 4 = 43.5 rounds up to 44.
        QTest::newRow("tab place: .125 rounds down") << 29 << 6 << 13 << 44 << 47;
        QTest::newRow("negative half") << -7 << 6 << 12 << -11 << -11;
        QTest::newRow("zero") << 0 << 7 << 16 << 0 << 0;
    }

    void dialogUnitsFollowTheWindowsRule()
    {
        QFETCH(int, units);
        QFETCH(int, baseX);
        QFETCH(int, baseY);
        QFETCH(int, pixelsX);
        QFETCH(int, pixelsY);
        QCOMPARE(dialogUnitsToPixelsX(units, {baseX, baseY}), pixelsX);
        QCOMPARE(dialogUnitsToPixelsY(units, {baseX, baseY}), pixelsY);
    }

    void dialogBaseUnitsComeFromTheFont()
    {
        // The expected values come from the same font's metrics, so the check holds whatever font
        // the system puts in for this one.
        const QFont font(QStringLiteral("Tahoma"), 8);
        const DialogBaseUnits base = dialogBaseUnits(font);
        const int letters = QFontMetrics(font).horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // The 52 letters' advance divided by 26 is twice the average width; adding 1 and halving
        // rounds it. For example, 312 pixels → 12 → 13 / 2 = 6.
        QCOMPARE(base.x, (letters / 26 + 1) / 2);
        QCOMPARE(base.y, QFontMetrics(font).height());
        QVERIFY(base.x > 0 && base.y > 0);
    }

    void freshWindowHasTheBands()
    {
        // A fresh window opens with the split at 240.
        QCOMPARE(window_->SplitPosition, 240);
        verifyPanes(240);
        QCOMPARE(window_->statusBar->geometry(),
                 QRect(0, client()->height() - statusHeight(), client()->width(), statusHeight()));

        // The tab bar spans the width below the toolbar's buttons: at its placeholder's height
        // where the buttons end above it, else right below them. It ends where the panes start.
        const DialogBaseUnits base = dialogBaseUnits(window_->font());
        const QRect tab = window_->tabBar->geometry();
        QCOMPARE(tab.left(), 1);
        QCOMPARE(tab.right(), client()->width() - 1);
        // The tab bar starts one pixel below 29 vertical dialog units, or lower when the toolbar's
        // preferred height reaches past that.
        QCOMPARE(tab.top(), std::max(dialogUnitsToPixelsY(29, base) + 1, window_->toolBar->sizeHint().height()));
        QCOMPARE(tab.top() + tab.height(), panesTop());
        // Room for at least 13 more dialog units plus 16 pixels below the tab bar's top, whatever
        // the font.
        QVERIFY(tab.top() + tab.height() >= dialogUnitsToPixelsY(29, base) + dialogUnitsToPixelsY(13, base) + 16);
        // Every visible toolbar button must end above the tab bar's first row.
        for (QAction* button : window_->toolBar->actions()) {
            const QWidget* widget = window_->toolBar->widgetForAction(button);
            if (widget->isVisible())
                QVERIFY(widget->geometry().bottom() < tab.top());
        }
    }

    void dragLimits_data()
    {
        QTest::addColumn<int>("target");       // negative: counted from the client's right edge
        QTest::addColumn<int>("expected");     // -1: the split stays at 240
        // Targets up to 178 leave the split at 240, and 179 is the first one taken. On the right,
        // the client width minus 65 is refused and minus 66 is taken.
        QTest::newRow("far left") << 150 << -1;
        QTest::newRow("left limit itself") << 178 << -1;
        QTest::newRow("just inside the left limit") << 179 << 179;
        QTest::newRow("middle") << 400 << 400;
        QTest::newRow("right limit itself") << -65 << -1;
        QTest::newRow("just inside the right limit") << -66 << -66;
    }

    void dragLimits()
    {
        QFETCH(int, target);
        QFETCH(int, expected);
        const int width = client()->width();
        // A negative target is counted back from the right edge. For a client 900 wide, -66 means
        // x 834.
        const int x = target < 0 ? width + target : target;
        const int split = expected == -1 ? 240 : expected < 0 ? width + expected : expected;
        // Each drag starts at 241, inside the strip that spans x 240 to 243 for the split at 240.
        drag(client(), 241, x);
        QCOMPARE(window_->SplitPosition, split);
        // The release must end the drag state whether or not the split moved.
        QVERIFY(!window_->SplitDragging);
        verifyPanes(split);
    }

    void onlyThePressOnTheStripDrags_data()
    {
        QTest::addColumn<int>("pressX");
        QTest::addColumn<bool>("drags");
        // Presses from 239 through 245 grab the splitter; 238 and 246, one pixel further out on
        // each side, do not.
        QTest::newRow("one pixel inside the left pane") << 239 << true;
        QTest::newRow("strip") << 242 << true;
        QTest::newRow("one pixel inside the right pane") << 245 << true;
        QTest::newRow("left pane") << 238 << false;
        QTest::newRow("right pane") << 246 << false;
    }

    void onlyThePressOnTheStripDrags()
    {
        QFETCH(int, pressX);
        QFETCH(bool, drags);
        drag(client(), pressX, 300);
        QCOMPARE(window_->SplitPosition, drags ? 300 : 240);
    }

    void theSplitSurvivesResizeAndTabSwitchAndCanBeGrabbedAgain()
    {
        // The split moved by a drag must keep its place through a window resize and a tab switch.
        drag(client(), 241, 320);
        window_->resize(1000, 700);
        QTRY_COMPARE(window_->width(), 1000);
        QCOMPARE(window_->SplitPosition, 320);
        verifyPanes(320);

        // A real click on the Result tab's centre switches tabs through the tab bar itself.
        QTest::mouseClick(window_->tabBar, Qt::LeftButton, {}, window_->tabBar->tabRect(window_->resultTab).center());
        verifyPanes(320);
        // With the split at 320 the strip spans 320 to 323, so a press at 322 grabs it again.
        drag(client(), 322, 500);
        verifyPanes(500);
    }

    void aWindowSmallerThanTheBandsGivesEmptyPanes()
    {
        // Lifts the minimum size so the window can shrink below the bands.
        window_->setMinimumSize(0, 0);
        window_->resize(200, 90);
        QTRY_COMPARE(window_->width(), 200);
        // The split stays 240 although the client is narrower, so the right panes get width 0 and
        // every pane's height clamps at 0 rather than going negative.
        verifyPanes(240);
        QCOMPARE(window_->driveTree->height(), std::max(0, client()->height() - panesTop() - statusHeight()));
        QCOMPARE(window_->infoPanel->width(), 0);
    }
};

QTEST_MAIN(ShellLayoutTest)
#include "shell_layout_uitest.moc"
