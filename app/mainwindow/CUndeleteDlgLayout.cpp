// The main window's pane layout: fixed bands for toolbar, panes and status bar, the tab bar over
// the toolbar's lower part, and the vertical splitter between the left and right panes.
#include "app/mainwindow/CUndeleteDlg.h"
#include "app/results/CDirectoryTree.h"
#include "app/results/CListCtrlEx.h"

#include "app/mainwindow/DialogUnits.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

namespace {

constexpr int kPanesTop = 84;         // the top band ends here where its contents fit
constexpr int kStatusHeight = 18;
constexpr int kSplitterWidth = 4;     // the strip between the left and right panes
constexpr int kSplitLeftLimit = 113;
constexpr int kSplitMargin = 65;      // a split stays this far from both limits
const QRect kTabPlaceholder(7, 29, 223, 13); // dialog units; the tab bar takes its vertical place

struct PaneRects {
    QRect left;
    QRect right;
    QRect toolbar;
    QRect status;
};

// Widths and heights below zero (a window smaller than the bands) count as zero.
PaneRects paneRects(const QSize& client, int split, const WindowBands& band)
{
    const int paneHeight = std::max(0, client.height() - band.panesTop - band.statusHeight);
    return {QRect(0, band.panesTop, std::max(0, split), paneHeight),
            QRect(split + kSplitterWidth, band.panesTop, std::max(0, client.width() - split - kSplitterWidth),
                  paneHeight),
            QRect(0, 0, client.width(), band.tabTop),
            QRect(0, client.height() - band.statusHeight, client.width(), band.statusHeight)};
}

void place(QWidget* widget, const QRect& rect)
{
    if (widget == nullptr)
        return; // not created yet
    widget->setGeometry(rect);
    widget->update();
}

} // namespace

// The top band holds the toolbar and, below it, the tab bar. The template puts the tab bar over
// the toolbar's lower part, at its placeholder's height, the panes at y = 84 and an 18-pixel
// status bar; that suits an 8-point Tahoma, where the buttons' labels end above the tabs. With a
// larger font the labels would run under the tabs, the tabs over the panes and the counts over
// the status bar's frames: the tab bar then starts below the buttons, the panes below the tabs,
// and the status bar is as high as its panes need.
WindowBands CUndeleteDlg::Bands() const
{
    const QRect placeholder = dialogUnitsToPixels(kTabPlaceholder, dialogBaseUnits(font()));
    const int toolbarNeeds = toolBar != nullptr ? toolBar->sizeHint().height() : 0;
    const int tabTop = std::max(placeholder.top() + 1, toolbarNeeds);
    const int tabNeeds = tabBar != nullptr ? tabBar->sizeHint().height() : 0;
    const int tabBottom = std::max(placeholder.top() + placeholder.height() + 16, tabTop + tabNeeds);
    const int statusNeeds = statusBar != nullptr ? statusBar->sizeHint().height() : 0;
    return {tabTop, std::max(kPanesTop, tabBottom), std::max(kStatusHeight, statusNeeds)};
}

void CUndeleteDlg::OnSize()
{
    if (client_ == nullptr)
        return;
    place(statusBar, paneRects(client_->size(), SplitPosition, Bands()).status);
    LayoutPanes();
    // The tab bar follows the window's width, as it does on every repaint.
    PlaceTabControl();
}

void CUndeleteDlg::LayoutPanes()
{
    if (client_ == nullptr)
        return;
    const PaneRects r = paneRects(client_->size(), SplitPosition, Bands());
    place(resultTree, r.left);
    place(driveTree, r.left);
    place(resultList, r.right);
    place(infoPanel, r.right);
    place(toolBar, r.toolbar);
}

void CUndeleteDlg::PlaceTabControl()
{
    if (tabBar == nullptr || client_ == nullptr)
        return;
    const QRect placeholder = dialogUnitsToPixels(kTabPlaceholder, dialogBaseUnits(font()));
    const WindowBands band = Bands();
    const int left = 1;
    const int right = std::max(placeholder.left(), client_->width());
    tabBar->setGeometry(left, band.tabTop, std::max(0, right - left), band.panesTop - band.tabTop);
    tabBar->raise();
}

// The strip's hit zone runs from one pixel inside the left panes to one pixel inside the right
// ones; the hidden panes share the visible ones' rectangles.
bool CUndeleteDlg::InSplitterZone(int x) const
{
    const int leftEdge = resultTree->x() + resultTree->width();
    const int rightEdge = resultList->x();
    return x >= leftEdge - 1 && x <= rightEdge + 1;
}

void CUndeleteDlg::OnLButtonDown(const QPoint& point)
{
    if (!InSplitterZone(point.x()))
        return;
    SplitDragging = true;
    client_->setCursor(Qt::SizeHorCursor);
}

void CUndeleteDlg::OnMouseMove(const QPoint& point)
{
    if (SplitDragging && kSplitLeftLimit + kSplitMargin < point.x() && point.x() < client_->width() - kSplitMargin)
        SplitPosition = point.x();
    if (InSplitterZone(point.x()))
        client_->setCursor(Qt::SizeHorCursor);
    else if (!SplitDragging)
        client_->unsetCursor();
    if (SplitDragging)
        LayoutPanes();
}

void CUndeleteDlg::OnLButtonUp()
{
    SplitDragging = false;
}

// The client area's own events: size and the splitter's mouse. The client only receives the mouse
// where no control covers it (the strip), and keeps it from a press to the release.
bool CUndeleteDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != client_ || !created_ || resultTree == nullptr)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        OnSize();
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            OnLButtonDown(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::MouseMove:
        OnMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            OnLButtonUp();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
