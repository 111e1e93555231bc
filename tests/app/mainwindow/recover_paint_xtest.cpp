// The "Save" window on a real display: exposed and painted, with its bar and texts, before the
// recovery's first file is copied, so a long copy never looks hung.
#include "tests/support/RecoveryDriving.h"

#include <QProgressBar>
#include <QTemporaryDir>
#include <QWindow>

class RecoverPaintTest : public QObject {
    Q_OBJECT

    TestSettings settings_;

private slots:
    void initTestCase() { useDiskImages({"/nonexistent-qorvane-folder/disk0.img"}); }

    void saveWindowIsOnTheScreenBeforeTheFirstCopy()
    {
        ScanRunning = false;
        RecordingUiServices ui;
        QTemporaryDir destination;
        ui.folderAnswer = destination.path();
        auto window = openCopierWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        CSaveDataDlg* save = window->saveProgress;
        int paintsBeforeFirstCopy = 0;
        recoverHoldingTheFirstCopy(*window, paintsBeforeFirstCopy, [&] {
            QVERIFY(save->windowHandle() != nullptr);
            QVERIFY(save->windowHandle()->isExposed());
            QVERIFY(save->bar()->isVisible());
            QCOMPARE(save->bar()->value(), 2);
        });
        QVERIFY2(paintsBeforeFirstCopy > 0, "the first copy began before the window was painted");
    }
};

QTEST_MAIN(RecoverPaintTest)
#include "recover_paint_xtest.moc"
