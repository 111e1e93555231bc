// The About and Help commands of the main dialog.
#include "app/CAboutDlg.h"
#include "app/CUndeleteDlg.h"
#include "app/UiServices.h"

#include <QUrl>

void CUndeleteDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

// The help page opens in the desktop's browser; there is no separate help viewer on Linux.
void CUndeleteDlg::OnShowHelp()
{
    uiServices().openUrl(QUrl::fromLocalFile(HelpFilePath()));
}
