// The About box: its labels, the links' targets through the desktop seam, and the help page (or
// where it is, when no browser opens it).
#include "app/dialogs/CAboutDlg.h"
#include "app/mainwindow/CUndeleteDlg.h"
#include "app/mainwindow/CommandIds.h"
#include "app/dialogs/CXHyperLink.h"
#include "tests/support/RecordingUiServices.h"

#include <QFileInfo>
#include <QLabel>
#include <QtTest>

class AboutTest : public QObject {
    Q_OBJECT
private slots:
    void labelsLoseTheTemplateColons()
    {
        CAboutDlg dlg;
        // The labels read without a trailing colon, and the window title must match exactly.
        QCOMPARE(dlg.webSiteLabel->text(), QStringLiteral("Web Site"));
        QCOMPARE(dlg.supportLabel->text(), QStringLiteral("Support"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Qorvane Recovery"));
    }

    // The corner shows the program's icon, which the main window gives every window at start-up.
    void iconCornerShowsTheProgramIcon()
    {
        RecordingUiServices ui;
        // Points the main window's disk images at a path that does not exist before the window is
        // built.
        qputenv("QORVANE_DISK_IMAGES", "/nonexistent/disk.img");
        CUndeleteDlg main;
        // The main window is set up before the About box is made as its child.
        main.CreateDialogWindow();
        CAboutDlg dlg(&main);
        QVERIFY(!dlg.icon->pixmap().isNull());
        // The icon's geometry must lie wholly inside the dialog, not only be present.
        QVERIFY(dlg.rect().contains(dlg.icon->geometry()));
    }

    void linksOpenThroughTheSeam()
    {
        RecordingUiServices ui;
        CAboutDlg dlg;
        dlg.show();
        QTest::mouseClick(dlg.supportLink, Qt::LeftButton);
        QTest::mouseClick(dlg.webSiteLink, Qt::LeftButton);
        // The seam records each target instead of opening it, in click order: the support link as
        // a mailto URL first, then the web site.
        QCOMPARE(ui.openedUrls.size(), 2);
        QCOMPARE(ui.openedUrls[0].toString(), QStringLiteral("mailto:") + QLatin1String(kSupportAddress));
        QCOMPARE(ui.openedUrls[1].toString(), QString::fromLatin1(kWebSiteAddress));
        // A clicked link keeps a visited state.
        QVERIFY(dlg.supportLink->IsVisited());
    }

    void emptyTargetCountsAsOpened()
    {
        RecordingUiServices ui;
        // An empty target reports success without reaching the seam.
        QVERIFY(OpenLinkTarget(QString()));
        QVERIFY(ui.openedUrls.isEmpty());
    }

    void helpCommandOpensTheHelpPage()
    {
        RecordingUiServices ui;
        qputenv("QORVANE_DISK_IMAGES", "/nonexistent/disk.img");
        CUndeleteDlg dlg;
        // The help command goes through the same seam as the links: one local-file URL naming the
        // help page. No message box appears when the open succeeds.
        dlg.DispatchCommand(ID_HELP_CONTENTS);
        QCOMPARE(ui.openedUrls.size(), 1);
        QVERIFY(ui.openedUrls[0].isLocalFile());
        QVERIFY(ui.openedUrls[0].toLocalFile().endsWith(QStringLiteral("QorvaneRecovery.html")));
        QVERIFY(ui.boxes.isEmpty());
    }

    void helpWithoutABrowserSaysWhereThePageIs()
    {
        RecordingUiServices ui;
        // Makes the seam report that opening failed.
        ui.openSucceeds = false;
        qputenv("QORVANE_DISK_IMAGES", "/nonexistent/disk.img");
        CUndeleteDlg dlg;
        dlg.DispatchCommand(ID_HELP_CONTENTS);
        QCOMPARE(ui.openedUrls.size(), 1);
        QCOMPARE(ui.boxes.size(), 1);
        // The attempt is still recorded, and then one Information box must quote the page's local
        // path. QVERIFY2 prints the box text on failure.
        QVERIFY2(ui.boxes[0].text.contains(ui.openedUrls[0].toLocalFile()), qPrintable(ui.boxes[0].text));
        QCOMPARE(ui.boxes[0].icon, UiServices::Information);
    }
};

QTEST_MAIN(AboutTest)
#include "about_uitest.moc"
