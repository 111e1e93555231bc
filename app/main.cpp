// The program's entry: the Qt application, then the application object, which runs the main
// window until it closes.
#include "app/mainwindow/CUndeleteApp.h"
#include "platform/StartupSignals.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // A file-size limit must fail one recovered file, not end the program with the scan result.
    platform::IgnoreFileSizeLimitSignal();
    QApplication application(argc, argv);
    CUndeleteApp theApp;
    theApp.InitInstance();
    return 0;
}
