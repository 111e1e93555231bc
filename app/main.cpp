// The program's entry: the Qt application, then the application object, which runs the main
// window until it closes.
#include "app/mainwindow/CUndeleteApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    CUndeleteApp theApp;
    theApp.InitInstance();
    return 0;
}
