// The application object: runs the main window as the program's one modal dialog and turns the
// accelerator keys of every window of the program into commands of the main window.
#pragma once

#include <QObject>

#include <vector>

class CUndeleteDlg;

class CUndeleteApp : public QObject {
    Q_OBJECT

public:
    struct Accelerator {
        int key;                         // a Qt::Key
        Qt::KeyboardModifiers modifiers; // exactly these must be held
        int command;
    };

    // Builds and runs the main window; returns when it has closed. Always false: the program
    // then ends, as nothing else of it runs.
    bool InitInstance();

    // Loads the accelerator table and sends its keys to `mainWindow` from now on (null stops it).
    void InstallAccelerators(CUndeleteDlg* mainWindow);

    // True when the key event was an accelerator and has been sent on as a command.
    bool PreTranslateMessage(QEvent* event);

    CUndeleteDlg* m_pMainWnd = nullptr;
    std::vector<Accelerator> acceleratorTable;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
