// The text preview window.
#include "app/preview/CPreviewDlg.h"

#include "app/mainwindow/DialogUnits.h"
#include "app/preview/PreviewText.h"

#include <QPlainTextEdit>
#include <QResizeEvent>

namespace {

// Qt lays a paragraph out as a whole, and a megabyte with nowhere to wrap takes it most of a
// minute; a line that long is shown broken every 4096 characters, where the window would wrap it
// anyway.
constexpr qsizetype kMaxShownLine = 4096;

QString withBoundedLines(const QString& text)
{
    QString shown;
    shown.reserve(text.size() + text.size() / kMaxShownLine);
    qsizetype lineLength = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            lineLength = 0;
        } else if (lineLength++ >= kMaxShownLine && !c.isLowSurrogate()) { // never inside a character
            shown += QLatin1Char('\n');
            lineLength = 1;
        }
        shown += c;
    }
    return shown;
}

} // namespace

CPreviewDlg::CPreviewDlg(QWidget* parent) : PreviewWindow(parent)
{
    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName(QString::number(IDC_TEXT));
    // Read-only with no text interaction: nothing can be typed, selected or copied, yet the
    // text still scrolls (a disabled control could not be scrolled past its first screen).
    edit_->setReadOnly(true);
    edit_->setTextInteractionFlags(Qt::NoTextInteraction);
    edit_->setContextMenuPolicy(Qt::NoContextMenu);
    edit_->setUndoRedoEnabled(false);
    edit_->setFocusPolicy(Qt::NoFocus);
}

void CPreviewDlg::SetContent(QByteArrayView bytes, const QString& name, qint64 cutAfterBytes)
{
    byteCount_ = bytes.size();
    text_ = preview::PreviewText(bytes, cutAfterBytes);
    fileName_ = name.left(kMaxNameLength);
}

void CPreviewDlg::OnInitDialog()
{
    setWindowTitle(QStringLiteral("File Preview"));
    const QRect window = dialogRect(*this, 0, 0, 346, 236);
    resize(window.size());
    // Until the window is first resized the text keeps its template place, 7 units in.
    edit_->setGeometry(dialogRect(*this, 7, 7, 332, 221));
    if (RestoreSavedRect())
        edit_->setGeometry(rect());
    edit_->setPlainText(withBoundedLines(text_));
}

void CPreviewDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (event->oldSize().isValid() && event->oldSize() != event->size())
        edit_->setGeometry(rect());
}
