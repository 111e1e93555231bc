// Scan progress dialog.
#include "app/progress/CProgressDialog.h"

#include "disk/scan/ScanControl.h"

#include <QPushButton>

// The sizes are in dialog units and are turned into pixels only at Create, using the dialog's
// font.
CProgressDialog::CProgressDialog(QWidget* parent)
    : ProgressDialogBase(kBarId, QSize(308, 42), QRect(7, 13, 241, 14), parent),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("scanProgress"));
    setWindowTitle(QStringLiteral("Scan"));
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setProperty("controlId", 2);
    // Without this, the button could become the default, and Enter would cancel the scan.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &CProgressDialog::reject);
}

void CProgressDialog::onCreate()
{
    cancel_->setGeometry(toPixels(QRect(251, 12, 50, 14)));
    move(cornerX(), cornerY());
}

void CProgressDialog::StopRunning()
{
    // With no control object set, Cancel only closes the dialog.
    if (control_ != nullptr)
        control_->running.store(false);
}

void CProgressDialog::reject()
{
    // The flag is cleared before the dialog closes, so Escape and the close box stop the scan just
    // as Cancel does.
    StopRunning();
    QDialog::reject();
}
