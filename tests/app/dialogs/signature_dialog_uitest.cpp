// The file-types dialog: its tree of the 200 types with their check boxes and texts, OK and
// Cancel on the scanner's enabled set, the File Types command, and a RAW scan that skips a type
// the user unchecked.
#include "tests/support/ShellTestSupport.h"

#include "app/dialogs/CScanWizard.h"
#include "signature/sweep/CSignatureScanner.h"
#include "signature/raw/RawScanJob.h"
#include "app/dialogs/CSignatureDlg.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

class SignatureDialogTest : public QObject {
    Q_OBJECT

    TestSettings settings_;

    static QTreeWidgetItem* itemWithText(const CSignatureDlg& dialog, const QString& text)
    {
        // Only the root's direct children are searched, and the first one with this text is
        // returned, or nullptr.
        for (int i = 0; i < dialog.rootItem()->childCount(); ++i)
            if (dialog.rootItem()->child(i)->text(0) == text)
                return dialog.rootItem()->child(i);
        return nullptr;
    }

    static void click(CSignatureDlg& dialog, const char* button)
    {
        // The button is found by its object name.
        auto* pushButton = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
        QVERIFY(pushButton != nullptr);
        QTest::mouseClick(pushButton, Qt::LeftButton);
    }

    // Each type's item stores its table index under kIndexRole, and the root stores -1.
    static int indexOf(const QTreeWidgetItem* item) { return item->data(0, CSignatureDlg::kIndexRole).toInt(); }

private slots:
    // Runs before every test so flags changed by one test do not carry into the next. The later
    // count checks expect all 200 types enabled at the start. Every SignatureScanner() call
    // reaches the same table, since flags set through one call are read through another.
    void init() { SignatureScanner().BuildSignatureTable(); }
    // Leaves the table rebuilt after the last test as well.
    void cleanupTestCase() { SignatureScanner().BuildSignatureTable(); }

    void firstOpeningShowsEveryTypeChecked()
    {
        CSignatureDlg dialog;
        dialog.OnInitDialog();
        // There is one expanded root titled "File Types" with all 200 types as checked children.
        // Their stored indices are all distinct, and nothing starts selected.
        QCOMPARE(dialog.windowTitle(), QString("File Types"));
        QCOMPARE(dialog.typeTree()->topLevelItemCount(), 1);
        QTreeWidgetItem* root = dialog.rootItem();
        QCOMPARE(root->text(0), QString("File Types"));
        QCOMPARE(indexOf(root), -1);
        QVERIFY(root->isExpanded());
        QCOMPARE(root->childCount(), int(kSignatureCount));
        QCOMPARE(root->checkState(0), Qt::Checked);
        QSet<int> indices;
        for (int i = 0; i < root->childCount(); ++i) {
            QCOMPARE(root->child(i)->checkState(0), Qt::Checked);
            indices.insert(indexOf(root->child(i)));
        }
        QCOMPARE(indices.size(), int(kSignatureCount));
        QVERIFY(dialog.typeTree()->selectedItems().isEmpty());
    }

    void textsAndOrder()
    {
        CSignatureDlg dialog;
        dialog.OnInitDialog();
        QTreeWidgetItem* root = dialog.rootItem();
        // Entry 77 has no name: its empty text sorts first.
        QCOMPARE(root->child(0)->text(0), QString());
        QCOMPARE(indexOf(root->child(0)), 77);
        // Children are sorted case-insensitively by text, so tree order is not table order.
        for (int i = 1; i < root->childCount(); ++i)
            QVERIFY(root->child(i - 1)->text(0).compare(root->child(i)->text(0), Qt::CaseInsensitive) <= 0);
        struct Expected {
            const char* text;
            int index;
        };
        // A variant label follows the name in parentheses, so the three zip entries, indices 7 to
        // 9, stay apart. Entry 122 shows its description the same way.
        const Expected expected[] = {{"jpeg", 0}, {"png", 6}, {"zip (Method 1)", 7}, {"zip (Method 2)", 8},
                                     {"zip (Method 3)", 9}, {"pic (Pictor Bitmap)", 122}};
        for (const Expected& e : expected) {
            QTreeWidgetItem* item = itemWithText(dialog, e.text);
            QVERIFY2(item != nullptr, e.text);
            QCOMPARE(indexOf(item), e.index);
        }
    }

    void okPublishesExactlyTheCheckedTypes()
    {
        CSignatureDlg dialog;
        dialog.OnInitDialog();
        // Unchecking the root cascades to every child.
        dialog.rootItem()->setCheckState(0, Qt::Unchecked); // clears all 200
        for (int i = 0; i < dialog.rootItem()->childCount(); ++i)
            QCOMPARE(dialog.rootItem()->child(i)->checkState(0), Qt::Unchecked);
        itemWithText(dialog, "jpeg")->setCheckState(0, Qt::Checked);
        itemWithText(dialog, "png")->setCheckState(0, Qt::Checked);
        // Checking boxes changes nothing in the table before OK.
        QCOMPARE(SignatureScanner().table().enabledSet().count(), size_t(kSignatureCount)); // nothing until OK
        click(dialog, "okButton");
        EnabledSet expected;
        // Only jpeg (index 0) and png (index 6) stay enabled after OK.
        expected.set(0).set(6);
        QCOMPARE(SignatureScanner().table().enabledSet(), expected);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // The next opening shows the published choice.
        CSignatureDlg again;
        again.OnInitDialog();
        // A new dialog reads the published set, and with only some types checked the root is no
        // longer fully checked.
        QCOMPARE(itemWithText(again, "jpeg")->checkState(0), Qt::Checked);
        QCOMPARE(itemWithText(again, "gif")->checkState(0), Qt::Unchecked);
        QVERIFY(again.rootItem()->checkState(0) != Qt::Checked);
    }

    void clearingTheRootDisablesEveryType()
    {
        CSignatureDlg dialog;
        dialog.OnInitDialog();
        dialog.rootItem()->setCheckState(0, Qt::Unchecked);
        click(dialog, "okButton");
        // OK with nothing checked publishes an empty set, not the defaults.
        QVERIFY(SignatureScanner().table().enabledSet().none());
    }

    void cancelAndEscapeLeaveTheFlags()
    {
        EnabledSet before = SignatureScanner().table().enabledSet();
        // Flag 3 is cleared first so that "before" differs from the all-enabled start. This also
        // shows that a rejected dialog does not reset the flags to all.
        before.reset(3);
        SignatureScanner().table().setEnabledSet(before);
        for (const char* how : {"cancel", "escape"}) {
            CSignatureDlg dialog;
            dialog.OnInitDialog();
            // The dialog is shown so the Escape key press reaches it.
            dialog.show();
            dialog.rootItem()->setCheckState(0, Qt::Unchecked);
            if (QByteArray(how) == "cancel")
                click(dialog, "cancelButton");
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
            // Both Cancel and Escape reject and leave the published set unchanged.
            QCOMPARE(SignatureScanner().table().enabledSet(), before);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
    }

    // File Types opens the dialog modally; unchecking "jpeg" there makes the next RAW scan of an
    // optical image with a JPEG, a PNG and a PDF find only the PNG and the PDF.
    void uncheckingJpegMakesARawScanSkipJpegHits()
    {
        const std::string image = test_images::fixture("raw-optical.iso");
        // The test skips unless both fixture images exist.
        if (image.empty() || !useDiskImages({"wholefat.img"}))
            QSKIP("fixture images are not built");
        RecordingUiServices ui;
        auto window = openMainWindow();
        bool sawDialog = false;
        // The zero timer fires inside the modal loop that the command starts. The dialog must be
        // the active modal widget and have no parent.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CSignatureDlg*>(QApplication::activeModalWidget());
            sawDialog = dialog != nullptr && dialog->parentWidget() == nullptr;
            if (dialog == nullptr)
                return;
            QTreeWidgetItem* jpeg = itemWithText(*dialog, "jpeg");
            if (jpeg != nullptr)
                jpeg->setCheckState(0, Qt::Unchecked);
            click(*dialog, "okButton");
        });
        // DispatchCommand returns only after OK closes the dialog, so the flag is checked
        // afterwards.
        window->DispatchCommand(ID_FILE_TYPES);
        QVERIFY(sawDialog);
        QVERIFY(!SignatureScanner().table().isEnabled(0));

        RawScanRequest request;
        request.entryText = QStringLiteral("optical");
        request.record.diskNumber = -1;
        request.record.bytesPerSector = 2048;
        // Describes the optical image as 40 sectors of 2048 bytes with no disk number.
        request.record.sectorCount = 40;
        request.record.fsCode = fs_code::Optical;
        request.record.devicePath = image;
        ScanControl control;
        // The scan is given the scanner's table, so it uses the flags the dialog published.
        const RawScanOutcome outcome = RunRawScan(request, SignatureScanner().table(), control);
        QVERIFY(outcome.session != nullptr);
        QStringList types;
        for (const RawHit& hit : outcome.session->hits())
            types.append(QString::fromLatin1(hit.typeName()));
        // Hits are compared in order: png, then pdf, with the jpeg hit gone.
        QCOMPARE(types, (QStringList{"png", "pdf"}));
    }

    // The scan-mode dialog's "RAW Settings" opens the same dialog once the main window is up.
    void rawSettingsOpensTheDialog()
    {
        // Points the disk images at a folder that does not exist before the main window is opened.
        useDiskImages({"/nonexistent-qorvane-folder/disk0.img"});
        RecordingUiServices ui;
        auto window = openMainWindow();
        CScanWizard wizard;
        wizard.show();
        // Radio buttons take a click on their indicator, at the left.
        QTest::mouseClick(wizard.rawScan, Qt::LeftButton, {}, QPoint(4, wizard.rawScan->height() / 2));
        QVERIFY(wizard.rawSettings->isEnabled());
        bool sawDialog = false;
        // The timer is set before the click because mouseClick returns only after the modal dialog
        // closes.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CSignatureDlg*>(QApplication::activeModalWidget());
            sawDialog = dialog != nullptr;
            if (dialog == nullptr)
                return;
            itemWithText(*dialog, "jpeg")->setCheckState(0, Qt::Unchecked);
            click(*dialog, "okButton");
        });
        QTest::mouseClick(wizard.rawSettings, Qt::LeftButton);
        QVERIFY(sawDialog);
        QVERIFY(!SignatureScanner().table().isEnabled(0));
        // Exactly one type, jpeg, is disabled, leaving 199.
        QCOMPARE(SignatureScanner().table().enabledSet().count(), size_t(kSignatureCount - 1));
    }
};

QTEST_MAIN(SignatureDialogTest)
#include "signature_dialog_uitest.moc"
