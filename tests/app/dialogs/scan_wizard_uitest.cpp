// The scan-mode dialog: its template (texts, ids, sizes), the mode each choice yields, and the
// RAW Settings button that only RAW Scan enables.
#include "app/dialogs/CScanWizard.h"
#include "app/mainwindow/DialogUnits.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

QWidget* control(QWidget& dlg, int id)
{
    // Returns the first child whose "controlId" property equals id, or nullptr when none matches.
    for (auto* w : dlg.findChildren<QWidget*>())
        if (w->property("controlId").toInt() == id)
            return w;
    return nullptr;
}

// Clicks where a radio button reacts: its indicator, at the left end of its (wide) rectangle.
void click(QAbstractButton* button)
{
    // The click lands 4 pixels from the left, halfway down the button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

} // namespace

class ScanWizardTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithFastScanAndRawSettingsDisabled()
    {
        CScanWizard dlg;
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Select search process"));
        // The dialog opens on Fast Scan, which is mode 0, with RAW Settings disabled and Scan as
        // the default button.
        QVERIFY(dlg.fastScan->isChecked());
        QVERIFY(!dlg.fullScan->isChecked());
        QVERIFY(!dlg.rawSettings->isEnabled());
        QCOMPARE(dlg.GetScanMode(), 0);
        QVERIFY(dlg.scanButton->isDefault());
    }

    void templateTextsAndIds_data()
    {
        // Each row gives a control id, its exact text and its rectangle in dialog units. The RAW
        // text keeps its trailing space, which the comparison requires.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("dialogUnits");
        QTest::newRow("Scan") << 1 << "Scan" << QRect(306, 168, 50, 14);
        QTest::newRow("Cancel") << 2 << "Cancel" << QRect(244, 168, 50, 14);
        QTest::newRow("Fast Scan") << 1141 << "Fast Scan" << QRect(14, 22, 290, 10);
        QTest::newRow("Full Scan") << 1142 << "Full Scan" << QRect(14, 69, 290, 10);
        QTest::newRow("RAW Scan") << 1143 << "RAW Scan" << QRect(14, 98, 289, 10);
        QTest::newRow("RAW Settings") << 1144 << "RAW Settings" << QRect(15, 139, 60, 16);
        QTest::newRow("fast text") << 1145
            << "Gives you quick access to deleted files in basic situations, such as \"Shift+Delete\" or when "
               "emptying the Recycling Bin. This is a fast scan that gives you a great chance of recovering the "
               "deleted files."
            << QRect(18, 34, 304, 29);
        QTest::newRow("full text") << 1146
            << "Recover files from a formatted volume. In this case, a complete scan of the disc."
            << QRect(18, 81, 287, 10);
        QTest::newRow("raw text") << 1148
            << "Allows you to scan severely corrupted partitions with damaged directory structures using a file "
               "signature search algorithm. RAW Scan will read all sectors on the disk sequentially looking for "
               "specific file header signatures. "
            << QRect(18, 111, 293, 26);
    }

    void templateTextsAndIds()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(QRect, dialogUnits);
        CScanWizard dlg;
        QWidget* w = control(dlg, id);
        QVERIFY(w != nullptr);
        // Buttons are compared by their text, and every other control is read as a label.
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            QCOMPARE(button->text(), text);
        else
            QCOMPARE(qobject_cast<QLabel*>(w)->text(), text);
        // Rectangles are converted with the base units of the dialog's own font, so the check
        // holds for whatever font the dialog gets. The whole dialog is checked as 375 by 189 units
        // on every row.
        QCOMPARE(w->geometry(), dialogUnitsToPixels(dialogUnits, dialogBaseUnits(dlg.font())));
        QCOMPARE(dlg.size(), dialogUnitsToPixels(QRect(0, 0, 375, 189), dialogBaseUnits(dlg.font())).size());
    }

    void choicesSetTheModeAndRawSettings()
    {
        CScanWizard dlg;
        dlg.show();
        click(dlg.rawScan);
        // The modes are 0 for Fast, 1 for Full and 2 for RAW. RAW Settings is enabled only while
        // RAW Scan is checked.
        QCOMPARE(dlg.GetScanMode(), 2);
        QVERIFY(dlg.rawSettings->isEnabled());
        click(dlg.fastScan);
        QCOMPARE(dlg.GetScanMode(), 0);
        QVERIFY(!dlg.rawSettings->isEnabled());
        click(dlg.rawScan);
        // Going from RAW straight to Full must disable the settings again, and the radio group
        // must uncheck RAW.
        click(dlg.fullScan);
        QCOMPARE(dlg.GetScanMode(), 1);
        QVERIFY(!dlg.rawSettings->isEnabled());
        QVERIFY(dlg.fullScan->isChecked() && !dlg.rawScan->isChecked());
    }

    void scanAfterFullScanYieldsModeOneAndCancelRejects()
    {
        {
            CScanWizard dlg;
            // exec() blocks in its own event loop, so the clicks are queued with a zero timer to
            // run once that loop starts. Scan after Full accepts with mode 1.
            QTimer::singleShot(0, &dlg, [&] {
                click(dlg.fullScan);
                click(dlg.scanButton);
            });
            QCOMPARE(dlg.exec(), int(QDialog::Accepted));
            QCOMPARE(dlg.GetScanMode(), 1);
        }
        {
            CScanWizard dlg;
            // Cancel alone rejects.
            QTimer::singleShot(0, &dlg, [&] { click(dlg.cancelButton); });
            QCOMPARE(dlg.exec(), int(QDialog::Rejected));
        }
    }

    void rawSettingsOpensTheFileTypesDialog()
    {
        int opened = 0;
        // The handler is installed before the dialog is built and is counted on each call.
        CScanWizard::SetRawSettingsHandler([&](QWidget*) { ++opened; });
        CScanWizard dlg;
        dlg.show();
        // A click on the disabled button reaches no handler.
        click(dlg.rawSettings); // disabled: nothing opens
        QCOMPARE(opened, 0);
        click(dlg.rawScan);
        click(dlg.rawSettings);
        QCOMPARE(opened, 1);
        // Opening the settings leaves the chosen mode at RAW.
        QCOMPARE(dlg.GetScanMode(), 2);
        // The handler is cleared at the end so the counting lambda, whose captured counter dies
        // with this test, is not called later.
        CScanWizard::SetRawSettingsHandler({});
    }
};

QTEST_MAIN(ScanWizardTest)
#include "scan_wizard_uitest.moc"
