// Link label behaviour: opening the target through the desktop seam and the visited state.
#include "app/dialogs/CXHyperLink.h"

#include "app/dialogs/CAboutDlg.h"

#include <QApplication>
#include <QMouseEvent>

// The label shows the target itself as plain text, so markup in the target is shown rather than
// interpreted.
CXHyperLink::CXHyperLink(const QString& target, QWidget* parent) : QLabel(target, parent), target_(target)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    applyColour(link_);
}

void CXHyperLink::SetVisited(bool visited)
{
    visited_ = visited;
    applyColour(visited_ ? visitedColour_ : link_);
}

void CXHyperLink::SetColours(const QColor& link, const QColor& visited, const QColor& hover)
{
    link_ = link;
    visitedColour_ = visited;
    hover_ = hover;
    applyColour(visited_ ? visitedColour_ : link_);
}

void CXHyperLink::applyColour(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

// The hover colour lasts only while the pointer is over the label; leaving puts back the link or
// visited colour.
void CXHyperLink::enterEvent(QEnterEvent*) { applyColour(hover_); }

void CXHyperLink::leaveEvent(QEvent*) { applyColour(visited_ ? visitedColour_ : link_); }

// Only a left-button release opens the target. A failed open beeps and leaves the link unvisited,
// and clicked is emitted either way with the "controlId" property, which is 0 if the property was
// never set.
void CXHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    applyColour(visited_ ? visitedColour_ : link_);
    if (OpenLinkTarget(target_))
        SetVisited(true);
    else
        QApplication::beep();
    emit clicked(property("controlId").toInt());
}
