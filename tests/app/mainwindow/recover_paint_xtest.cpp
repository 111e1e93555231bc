// The "Save" window on a real display: exposed and painted, with its bar and texts, before the
// recovery's first file is copied, so a long copy never looks hung; and a close that the window
// manager asks of the main window while the recovery runs is kept until the recovery's end.
#include "tests/support/RecoveryDriving.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// What a window manager sends when the user clicks a window's close button: the client message
// WM_DELETE_WINDOW of the WM_PROTOCOLS protocol. `arrived` tells when the program has read it
// from the display, so the test waits for that and not for a time.
class WindowManagerClose : public QAbstractNativeEventFilter {
public:
    WindowManagerClose()
        : connection_(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection()),
          protocols_(internAtom(connection_, "WM_PROTOCOLS")), deleteWindow_(internAtom(connection_, "WM_DELETE_WINDOW"))
    {
        qApp->installNativeEventFilter(this);
    }
    ~WindowManagerClose() override { qApp->removeNativeEventFilter(this); }

    void send(QWidget* window)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = xcb_window_t(window->winId());
        message.type = protocols_;
        message.data.data32[0] = deleteWindow_;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

    bool arrived = false;

    bool nativeEventFilter(const QByteArray& type, void* event, qintptr*) override
    {
        const auto* generic = static_cast<const xcb_generic_event_t*>(event);
        if (type == "xcb_generic_event_t" && (generic->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* message = static_cast<const xcb_client_message_event_t*>(event);
            arrived = arrived || (message->type == protocols_ && message->data.data32[0] == deleteWindow_);
        }
        return false; // the program handles it as it would any other
    }

private:
    xcb_connection_t* connection_;
    xcb_atom_t protocols_;
    xcb_atom_t deleteWindow_;
};

} // namespace

class RecoverPaintTest : public QObject {
    Q_OBJECT

    TestSettings settings_;
    std::unique_ptr<RecordingUiServices> ui_;
    std::unique_ptr<QTemporaryDir> destination_;
    std::unique_ptr<CopierWindow> window_;

private slots:
    void initTestCase() { useDiskImages({"/nonexistent-qorvane-folder/disk0.img"}); }

    // A main window on the screen, whose Recover copies into a folder of the test's own.
    void init()
    {
        ScanRunning = false;
        ui_ = std::make_unique<RecordingUiServices>();
        destination_ = std::make_unique<QTemporaryDir>();
        ui_->folderAnswer = destination_->path();
        window_ = openCopierWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup()
    {
        window_.reset();
        destination_.reset();
        ui_.reset();
    }

    void saveWindowIsOnTheScreenBeforeTheFirstCopy()
    {
        CSaveDataDlg* save = window_->saveProgress;
        int paintsBeforeFirstCopy = 0;
        recoverHoldingTheFirstCopy(*window_, paintsBeforeFirstCopy, [&] {
            QVERIFY(save->windowHandle() != nullptr);
            QVERIFY(save->windowHandle()->isExposed());
            QVERIFY(save->bar()->isVisible());
            QCOMPARE(save->bar()->value(), 2);
        });
        QVERIFY2(paintsBeforeFirstCopy > 0, "the first copy began before the window was painted");
    }

    // The close reaches the main window although the "Save" window is in front of it: the
    // recovery copies every file, opens the destination, and then the window closes.
    void aCloseFromTheWindowManagerIsKeptUntilTheRecoveryEnds()
    {
        int paintsBeforeFirstCopy = 0;
        recoverHoldingTheFirstCopy(*window_, paintsBeforeFirstCopy, [&] {
            WindowManagerClose close;
            close.send(window_.get());
            QTRY_VERIFY(close.arrived);
            QCoreApplication::processEvents(); // the close reaches the window, which keeps it
            QVERIFY(window_->isVisible());
            QVERIFY(window_->RecoveryRunning());
        });
        QCOMPARE(window_->lastRecovery.recovered, uint64_t(2));
        QCOMPARE(ui_->openedUrls.size(), 1);
        QTRY_VERIFY(!window_->isVisible());
        QCOMPARE(window_->result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(RecoverPaintTest)
#include "recover_paint_xtest.moc"
