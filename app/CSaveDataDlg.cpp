// Recovery progress dialog.
#include "app/CSaveDataDlg.h"

#include <QLabel>

CSaveDataDlg::CSaveDataDlg(QWidget* parent)
    : ProgressDialogBase(kBarId, QSize(290, 78), QRect(7, 15, 275, 14), parent)
{
    setObjectName(QStringLiteral("saveProgress"));
    setWindowTitle(QStringLiteral("Recovery"));
    // The template's four fixed texts; the program never changes them.
    const struct { const char* text; int x; int y; } texts[] = {
        {"Coping:", 8, 38}, {"Estimated Time:", 8, 56}, {"40 Mb", 83, 38}, {"0:12:23", 83, 56}};
    for (const auto& t : texts) {
        auto* label = new QLabel(QString::fromLatin1(t.text), this);
        label->setProperty("dialogUnits", QPoint(t.x, t.y));
    }
}

void CSaveDataDlg::onCreate()
{
    for (QLabel* label : findChildren<QLabel*>()) {
        const QPoint du = label->property("dialogUnits").toPoint();
        label->adjustSize();
        label->move(toPixels(QRect(du, QSize(0, 0))).topLeft());
    }
    // Opened at the same corner as the scan dialog, over the main window, rather than at the
    // screen's top-left corner.
    move(cornerX(), cornerY());
}
