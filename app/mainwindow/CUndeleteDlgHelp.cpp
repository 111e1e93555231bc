// The About and Help commands of the main dialog.
#include "app/dialogs/CAboutDlg.h"
#include "app/mainwindow/CUndeleteDlg.h"
#include "app/ProgramProfile.h"
#include "app/mainwindow/UiServices.h"

#include <QDir>
#include <QUrl>

void CUndeleteDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

// The help page opens in the desktop's browser; there is no separate help viewer on Linux.
// Without one, the user is told where the page is.
void CUndeleteDlg::OnShowHelp()
{
    const QString page = HelpFilePath();
    if (!uiServices().openUrl(QUrl::fromLocalFile(page)))
        uiServices().messageBox(this,
                                QStringLiteral("No web browser could be started to show the help page. "
                                               "It is here:\n%1")
                                    .arg(QDir::toNativeSeparators(page)),
                                ApplicationBaseName(), UiServices::Ok, UiServices::Information);
}
