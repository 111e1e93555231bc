// The desktop implementation of the interface seam: Qt message boxes, the folder dialog and
// QDesktopServices.
#include "app/mainwindow/UiServices.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace {

class DesktopServices : public UiServices {
public:
    Answer messageBox(QWidget* owner, const QString& text, const QString& caption, Buttons buttons, Icon icon,
                      bool defaultCancel) override
    {
        QMessageBox box(owner);
        box.setText(text);
        box.setWindowTitle(caption);
        // Plain text, so a file name or message holding angle brackets is shown as it stands and
        // not read as rich text.
        box.setTextFormat(Qt::PlainText);
        box.setIcon(icon == Information ? QMessageBox::Information
                    : icon == Warning   ? QMessageBox::Warning
                    : icon == Critical  ? QMessageBox::Critical
                    : icon == Question  ? QMessageBox::Question
                                        : QMessageBox::NoIcon);
        switch (buttons) {
        case Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            // Only the two-button boxes get a default button; with Ok alone there is nothing to
            // preselect.
            box.setDefaultButton(defaultCancel ? QMessageBox::Cancel : QMessageBox::Ok);
            break;
        case YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(defaultCancel ? QMessageBox::No : QMessageBox::Yes);
            break;
        }
        // Any result other than Cancel, Yes or No, Ok included, becomes AnswerOk.
        switch (box.exec()) {
        case QMessageBox::Cancel: return AnswerCancel;
        case QMessageBox::Yes: return AnswerYes;
        case QMessageBox::No: return AnswerNo;
        default: return AnswerOk;
        }
    }

    QString browseForFolder(QWidget* owner, const QString& title, const QString& startFolder) override
    {
        // DontResolveSymlinks keeps the chosen path of a linked folder rather than the path of its
        // target.
        return QFileDialog::getExistingDirectory(owner, title, startFolder,
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    }

    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

// A function-local static: built on the first call that finds no services installed, and kept
// until the program ends.
DesktopServices& desktop()
{
    static DesktopServices services;
    return services;
}

// Not owned here: whoever installs services keeps them alive until they are replaced.
UiServices* installed = nullptr;

} // namespace

// Checked on every call, so services installed later apply to all calls after that.
UiServices& uiServices() { return installed != nullptr ? *installed : desktop(); }

UiServices* setUiServices(UiServices* services)
{
    UiServices* previous = installed;
    installed = services;
    return previous;
}
