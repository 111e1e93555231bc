// The application object: the main window's modal run and the accelerator keys.
#include "app/mainwindow/CUndeleteApp.h"

#include "app/mainwindow/CUndeleteDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>

bool CUndeleteApp::InitInstance()
{
    CUndeleteDlg dialog(nullptr);
    // The filter is installed before the modal run starts, so Ctrl+F works while the main window's
    // loop runs.
    InstallAccelerators(&dialog);
    dialog.DoModal();
    // Once the dialog has returned, the filter and the table are removed, so no key is sent to the
    // dialog after it is destroyed at the end of this scope.
    InstallAccelerators(nullptr);
    return false;
}

void CUndeleteApp::InstallAccelerators(CUndeleteDlg* mainWindow)
{
    m_pMainWnd = mainWindow;
    if (mainWindow == nullptr) {
        qApp->removeEventFilter(this);
        acceleratorTable.clear();
        return;
    }
    // There is only one accelerator, Ctrl+F to ID_FIND. RouteMenuCommand then decides from the
    // command flags whether the command runs.
    acceleratorTable = {{Qt::Key_F, Qt::ControlModifier, ID_FIND}};
    qApp->installEventFilter(this);
}

bool CUndeleteApp::PreTranslateMessage(QEvent* event)
{
    if (m_pMainWnd == nullptr || event->type() != QEvent::KeyPress)
        return false;
    // Message boxes, open menus and the folder browser run loops of their own: no accelerators.
    if (QApplication::activePopupWidget() != nullptr)
        return false;
    // A modal message box or folder browser blocks accelerators, while other modal windows still
    // pass them on.
    QWidget* modal = QApplication::activeModalWidget();
    if (qobject_cast<QMessageBox*>(modal) != nullptr || qobject_cast<QFileDialog*>(modal) != nullptr)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The keypad flag is dropped so that the same keys typed on the keypad still match. The
    // comparison below is exact, so Ctrl+Shift+F does not count as Ctrl+F.
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
    for (const Accelerator& accelerator : acceleratorTable) {
        if (key->key() == accelerator.key && held == accelerator.modifiers) {
            m_pMainWnd->RouteMenuCommand(accelerator.command);
            // Returning true consumes the key press, so the focused widget never sees it as typed
            // text as well.
            return true;
        }
    }
    return false;
}

// This filter is installed on the application, so it sees the events of every object. Anything
// that is not a matched accelerator goes on to the default handling unchanged.
bool CUndeleteApp::eventFilter(QObject* watched, QEvent* event)
{
    if (PreTranslateMessage(event))
        return true;
    return QObject::eventFilter(watched, event);
}
