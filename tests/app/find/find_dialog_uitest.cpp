// The "Find" dialog offscreen: criteria typed into it, its checks and enable rules, the pattern
// history across a restart, and a confirmed search that finds and marks files in a result tree.
#include "app/find/FindMarkDlg.h"
#include "app/find/FindMarkEngine.h"
#include "disk/tree/FileMarks.h"
#include "tests/app/find/FindTestTree.h"
#include "tests/support/RecordingUiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Id = FindMarkDlg::ControlId;

// An open dialog, as the Find command shows it.
std::unique_ptr<FindMarkDlg> openDialog(const FindMarkSettings& settings = FindMarkSettings())
{
    // The caller's unique_ptr owns the dialog, so reassigning it, as the second openDialog in
    // several tests does, destroys the previous dialog.
    auto dialog = std::make_unique<FindMarkDlg>();
    // LoadSettings runs before show, so every check in a test sees controls already set from the
    // given criteria.
    dialog->LoadSettings(settings);
    dialog->show();
    return dialog;
}

// qobject_cast gives null both when the id has no control and when the control is of another
// class; qFatal then stops the run naming the id instead of letting a test dereference null.
template <class W>
W* control(FindMarkDlg& d, int id)
{
    auto* w = qobject_cast<W*>(d.Control(id));
    if (w == nullptr)
        qFatal("control %d missing", id);
    return w;
}

// A user's choice in a drop-down list.
void choose(FindMarkDlg& d, int id, int index)
{
    QComboBox* combo = control<QComboBox>(d, id);
    combo->setCurrentIndex(index);
    // QComboBox emits activated only on user interaction, never on setCurrentIndex, so the signal
    // is sent by hand to reach what the dialog does on a user's pick, its checks and enable rules
    // included.
    emit combo->activated(index);
}

// Keys go to an enabled field; a disabled one gets the text the user left in it before its box
// was unticked.
void typeInto(QLineEdit* edit, const QString& text)
{
    // Clearing first makes the new text replace what the field held, such as the default 10 in the
    // size up-to field.
    edit->clear();
    // Qt delivers no key events to a disabled widget, so keyClicks alone would leave a disabled
    // field empty.
    if (edit->isEnabled())
        QTest::keyClicks(edit, text);
    else
        edit->setText(text);
}

void typeInto(FindMarkDlg& d, int id, const QString& text) { typeInto(control<QLineEdit>(d, id), text); }

// The OK button itself is clicked, so the dialog's own handling of OK, number checks included,
// runs as it would for a user.
void clickOk(FindMarkDlg& d) { QTest::mouseClick(control<QPushButton>(d, Id::IdOk), Qt::LeftButton); }

QStringList listOf(QComboBox* combo)
{
    // Entries come back in display order, which is the order the history test compares.
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

} // namespace

class FindDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every profile path below is built from this directory.
        QVERIFY(profileDir.isValid());
        // User-scope INI settings now live in the temporary directory, so the history the dialog
        // stores never reaches a real profile.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profileDir.path());
    }

    void init()
    {
        // Runs before every test: removing the profile file gives each test an empty history,
        // which cancelLeavesTheCriteria relies on, and clearing the recorded boxes lets each test
        // count only its own messages.
        QFile::remove(profileFile());
        ui.boxes.clear();
    }

    void opensWithTheCriteriaAndTheirEnabledStates()
    {
        // With default criteria the pattern, Match case and hint are unused, the scope list is
        // disabled, Down is selected with Up still available, and the size fields are off although
        // up-to keeps 10 MB.
        auto d = openDialog();
        QCOMPARE(d->windowTitle(), QString("Find"));
        QCOMPARE(control<QComboBox>(*d, Id::IdKind)->currentText(), QString("All Files:"));
        QVERIFY(!d->Control(Id::IdPattern)->isEnabled());
        QVERIFY(!d->Control(Id::IdMatchCase)->isEnabled());
        QCOMPARE(control<QLabel>(*d, Id::IdHint)->text(), QString());
        QCOMPARE(control<QComboBox>(*d, Id::IdScope)->currentText(), QString("From current folder"));
        QVERIFY(!d->Control(Id::IdScope)->isEnabled());
        QVERIFY(d->Control(Id::IdUp)->isEnabled() && control<QRadioButton>(*d, Id::IdDown)->isChecked());
        QVERIFY(!d->Control(Id::IdSizeFrom)->isEnabled() && !d->Control(Id::IdSizeUpToUnit)->isEnabled());
        QCOMPARE(control<QComboBox>(*d, Id::IdSizeUpToUnit)->currentText(), QString("MB"));
        QCOMPARE(control<QLineEdit>(*d, Id::IdSizeUpTo)->text(), QString("10"));
        QVERIFY(!d->Control(Id::IdDateKind)->isEnabled() && !d->Control(Id::IdDays)->isEnabled());
        // Opening the dialog raises no message.
        QVERIFY(ui.boxes.isEmpty());
    }

    void enableRulesFollowTheChoices()
    {
        auto d = openDialog();
        // The hint shows an example list in the chosen kind's syntax; the name tests use the same
        // lists.
        choose(*d, Id::IdKind, FindMarkSettings::Extensions);
        QVERIFY(d->Control(Id::IdPattern)->isEnabled() && d->Control(Id::IdMatchCase)->isEnabled());
        QCOMPARE(control<QLabel>(*d, Id::IdHint)->text(), QString("txt; pdf; exe;"));
        choose(*d, Id::IdKind, FindMarkSettings::Wildcards);
        QCOMPARE(control<QLabel>(*d, Id::IdHint)->text(), QString("he*p.txt; he?p.*;"));

        // Folders is ticked first so the next step shows the mark mode overriding it: Files is
        // forced on, Folders off, and both are locked.
        control<QCheckBox>(*d, Id::IdFolders)->setChecked(true);
        choose(*d, Id::IdMode, FindMarkSettings::MarkMatches);
        QVERIFY(control<QCheckBox>(*d, Id::IdFiles)->isChecked() && !control<QCheckBox>(*d, Id::IdFolders)->isChecked());
        QVERIFY(!d->Control(Id::IdFiles)->isEnabled() && !d->Control(Id::IdFolders)->isEnabled());
        // Scope is selectable in the mark mode, and Entire disk then turns both direction buttons
        // off.
        QVERIFY(d->Control(Id::IdScope)->isEnabled());
        choose(*d, Id::IdScope, FindMarkSettings::EntireDisk);
        QVERIFY(!d->Control(Id::IdUp)->isEnabled() && !d->Control(Id::IdDown)->isEnabled());
        // Going back to Find First resets the scope to From current folder and disables it again,
        // while the direction buttons return.
        choose(*d, Id::IdMode, FindMarkSettings::FindFirst);
        QCOMPARE(control<QComboBox>(*d, Id::IdScope)->currentIndex(), int(FindMarkSettings::FromCurrentFolder));
        QVERIFY(!d->Control(Id::IdScope)->isEnabled() && d->Control(Id::IdUp)->isEnabled());

        // The date tick enables the date kind and the days field; the months and date fields wait
        // for their own radio button.
        QTest::mouseClick(control<QCheckBox>(*d, Id::IdDateCheck), Qt::LeftButton);
        QVERIFY(d->Control(Id::IdDateKind)->isEnabled() && d->Control(Id::IdDays)->isEnabled());
        QVERIFY(!d->Control(Id::IdMonths)->isEnabled() && !d->Control(Id::IdDateFrom)->isEnabled());
        // Between swaps the live fields: days off, the date range on.
        QTest::mouseClick(control<QRadioButton>(*d, Id::IdBetween), Qt::LeftButton);
        QVERIFY(!d->Control(Id::IdDays)->isEnabled() && d->Control(Id::IdDateTo)->isEnabled());
        QTest::mouseClick(control<QCheckBox>(*d, Id::IdSizeFromCheck), Qt::LeftButton);
        QVERIFY(d->Control(Id::IdSizeFrom)->isEnabled() && d->Control(Id::IdSizeFromUnit)->isEnabled());
        QTest::mouseClick(control<QCheckBox>(*d, Id::IdFileIdCheck), Qt::LeftButton);
        QVERIFY(d->Control(Id::IdFileId)->isEnabled());
        // None of these choices, with the default numbers in every field, raised a check message.
        QVERIFY(ui.boxes.isEmpty());
    }

    void typedCriteriaComeBackOnOk()
    {
        auto d = openDialog();
        choose(*d, Id::IdKind, FindMarkSettings::Wildcards);
        // The pattern is typed into the combo box's editor; the saved value keeps the spaces and
        // parentheses exactly.
        QTest::keyClicks(control<QComboBox>(*d, Id::IdPattern)->lineEdit(), "Copy (2).jpg; *.png");
        // One click leaves matchCase 0 below, so the test relies on Match case starting ticked
        // under default criteria.
        QTest::mouseClick(control<QCheckBox>(*d, Id::IdMatchCase), Qt::LeftButton);
        QTest::mouseClick(control<QCheckBox>(*d, Id::IdSizeFromCheck), Qt::LeftButton);
        // The tick above enabled this field, so typeInto sends keys and sizeFrom comes back as 12.
        typeInto(*d, Id::IdSizeFrom, "abc12");  // digits only: the letters are refused
        choose(*d, Id::IdSizeFromUnit, 1);
        // The file id box stays unticked, so this text is set directly; the saved -7 shows the
        // blank and tab around it ignored and the minus sign accepted.
        typeInto(*d, Id::IdFileId, " -7\t");
        QTest::mouseClick(control<QCheckBox>(*d, Id::IdDateCheck), Qt::LeftButton);
        QTest::mouseClick(control<QRadioButton>(*d, Id::IdLastMonths), Qt::LeftButton);
        // Last months enabled this field, so 2 is typed and the Up arrow raises it by one to the
        // saved 3.
        typeInto(*d, Id::IdMonths, "2");
        QTest::keyClick(control<QLineEdit>(*d, Id::IdMonths), Qt::Key_Up);
        QTest::mouseClick(control<QRadioButton>(*d, Id::IdUp), Qt::LeftButton);
        clickOk(*d);
        QVERIFY(ui.boxes.isEmpty());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        FindMarkSettings s;
        // SaveSettings reads the controls back into the criteria the engine uses.
        d->SaveSettings(s);
        QCOMPARE(s.filterKind, int(FindMarkSettings::Wildcards));
        QCOMPARE(s.pattern, QString("Copy (2).jpg; *.png"));
        QCOMPARE(s.matchCase, 0);
        QCOMPARE(s.sizeFromEnabled, 1);
        QCOMPARE(s.sizeFrom, 12);
        QCOMPARE(s.sizeFromUnit, 1);
        QCOMPARE(s.fileId, -7);
        QCOMPARE(s.dateEnabled, 1);
        QCOMPARE(s.dateRange, int(FindMarkSettings::LastMonths));
        QCOMPARE(s.months, 3);
        QCOMPARE(s.direction, int(FindMarkSettings::Up));
    }

    void badNumbersKeepTheDialogOpen_data()
    {
        // Each row puts one bad text into one number field and names the warning OK must show.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString integer = "Enter an integer.";
        const QString range = "Enter an integer between 1 and 32767.";
        // The file id is checked even with its box unticked, and an empty field is not an integer.
        QTest::newRow("empty id, box not ticked") << int(Id::IdFileId) << "" << integer;
        QTest::newRow("id not a number") << int(Id::IdFileId) << "12x" << integer;
        // 4294967296 is 2^32, so it gets the integer message rather than a range message, as the
        // 11-digit size does.
        QTest::newRow("id beyond 32 bits") << int(Id::IdFileId) << "4294967296" << integer;
        QTest::newRow("empty size") << int(Id::IdSizeFrom) << "" << integer;
        QTest::newRow("size beyond 32 bits") << int(Id::IdSizeUpTo) << "99999999999" << integer;
        // Days and months must lie in 1 to 32767: 0 and 40000 get the range message, while an
        // empty months field gets the integer message.
        QTest::newRow("days 0") << int(Id::IdDays) << "0" << range;
        QTest::newRow("months 40000") << int(Id::IdMonths) << "40000" << range;
        QTest::newRow("empty months") << int(Id::IdMonths) << "" << integer;
    }

    void badNumbersKeepTheDialogOpen()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto d = openDialog();
        // The dialog is made the active window so focus moves as it would on screen when OK fails.
        QApplication::setActiveWindow(d.get());
        choose(*d, Id::IdKind, FindMarkSettings::Wildcards);
        // A pattern is typed so the history has something to store when OK is pressed.
        QTest::keyClicks(control<QComboBox>(*d, Id::IdPattern)->lineEdit(), "typed");
        // typeInto picks keys or setText by whether the field is enabled, so rows on disabled
        // fields, such as the unticked file id, still reach the check.
        typeInto(*d, field, text);
        clickOk(*d);
        // Exactly one warning with only an OK button, captioned with the test program's base name.
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, message);
        QCOMPARE(ui.boxes[0].icon, UiServices::Warning);
        QCOMPARE(ui.boxes[0].buttons, UiServices::Ok);
        QCOMPARE(ui.boxes[0].caption, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
        // The failed OK keeps the dialog open and its result Rejected.
        QVERIFY(d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Rejected));
        // The whole text of the bad field ends up selected, so typing replaces it; for an empty
        // field both sides are empty.
        QCOMPARE(control<QLineEdit>(*d, field)->selectedText(), control<QLineEdit>(*d, field)->text());
        // The history is written even though OK failed.
        QCOMPARE(storedHistory(), QString("typed;"));
    }

    void sizeRangeIsCheckedWhetherTickedOrNot()
    {
        // 1024 of unit index 1 and 1 of unit index 2 count as equal bounds, since OK below raises
        // nothing; the size boxes stay unticked throughout.
        FindMarkSettings s;
        s.sizeFrom = 1024;
        s.sizeFromUnit = 1;
        s.sizeUpTo = 1;
        s.sizeUpToUnit = 2;
        auto d = openDialog(s);
        clickOk(*d);
        QVERIFY(ui.boxes.isEmpty());  // equal bounds pass
        // A new dialog from the same settings, since the first one has already been accepted.
        d = openDialog(s);
        // From becomes 2 of unit 2 against up-to 1 of unit 2, so From is now the larger.
        typeInto(*d, Id::IdSizeFrom, "2");
        choose(*d, Id::IdSizeFromUnit, 2);
        QVERIFY(ui.boxes.isEmpty());  // the unit boxes have no handler
        // Changing the filter kind runs the size check: a Critical box, unlike the Warning for a
        // bad number.
        choose(*d, Id::IdKind, FindMarkSettings::Extensions);
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, QString("'Size From' must be less than 'Size Upto'"));
        QCOMPARE(ui.boxes[0].icon, UiServices::Critical);
        // Each later change that runs the check shows the box again: the date tick and Between add
        // two, three in all.
        QTest::mouseClick(control<QCheckBox>(*d, Id::IdDateCheck), Qt::LeftButton);
        QTest::mouseClick(control<QRadioButton>(*d, Id::IdBetween), Qt::LeftButton);
        QCOMPARE(ui.boxes.size(), 3);
        // OK adds a fourth and does not accept the dialog.
        clickOk(*d);
        QCOMPARE(ui.boxes.size(), 4);
        QVERIFY(d->result() != QDialog::Accepted);
    }

    void aFailedCheckKeepsWhatTheUserTyped()
    {
        auto d = openDialog();
        // One field fails the integer check and one passes, so the test can show neither is reset.
        typeInto(*d, Id::IdFileId, "abc");
        typeInto(*d, Id::IdSizeUpTo, "77");
        // Changing the mode runs the checks; the failure shows its message, yet the mode's enable
        // rule has still locked Folders.
        choose(*d, Id::IdMode, FindMarkSettings::MarkMatches);
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, QString("Enter an integer."));
        QCOMPARE(control<QLineEdit>(*d, Id::IdFileId)->text(), QString("abc"));
        QCOMPARE(control<QLineEdit>(*d, Id::IdSizeUpTo)->text(), QString("77"));
        QVERIFY(!d->Control(Id::IdFolders)->isEnabled());
    }

    void historySurvivesARestart()
    {
        // Five entries, the most the history keeps, so one must go when a new text is confirmed.
        writeHistory("b;c;d;e;f;");
        auto d = openDialog();
        QComboBox* box = control<QComboBox>(*d, Id::IdPattern);
        // The box starts empty even though the list holds entries.
        QCOMPARE(box->currentText(), QString());
        QCOMPARE(listOf(box), QStringList({"b", "c", "d", "e", "f"}));
        // Extensions makes the pattern box editable before typing.
        choose(*d, Id::IdKind, FindMarkSettings::Extensions);
        QTest::keyClicks(box->lineEdit(), "a");
        clickOk(*d);
        // The confirmed a goes first and f, the entry sorting last, drops out, keeping five.
        QCOMPARE(storedHistory(), QString("a;b;c;d;e;"));

        // A new dialog, as after a restart, reads the file again: sorted, case ignored, and the
        // confirmed pattern in the list but not in the box.
        writeHistory("txt; pdf; exe;;Zeta;alpha;");
        d = openDialog();
        box = control<QComboBox>(*d, Id::IdPattern);
        QCOMPARE(box->currentText(), QString());
        // The empty piece is dropped, leading blanks stay, and a case-blind sort puts the
        // blank-led entries first and Zeta after txt.
        QCOMPARE(listOf(box), QStringList({" exe", " pdf", "alpha", "txt", "Zeta"}));
        QVERIFY(QFileInfo::exists(profileFile()));
    }

    void confirmedCriteriaFindAndMarkFilesInATree()
    {
        // Files are listed by name and folders as Name{children}; the selected folder B does not
        // matter for the entire-disk run below.
        auto tree = find_test::BuildTree("r.txt, A{a1.TXT, a2.doc, AA{aa.txt}}, B{b.txt, c.jpg}");
        FindMarkSettings criteria;
        FindMarkEngine engine;

        auto d = openDialog(criteria);
        choose(*d, Id::IdKind, FindMarkSettings::Extensions);
        QTest::keyClicks(control<QComboBox>(*d, Id::IdPattern)->lineEdit(), "txt");
        // Unticks Match case, which is why a1.TXT matches the extension txt.
        QTest::mouseClick(control<QCheckBox>(*d, Id::IdMatchCase), Qt::LeftButton);
        choose(*d, Id::IdMode, FindMarkSettings::MarkMatches);
        choose(*d, Id::IdScope, FindMarkSettings::EntireDisk);
        clickOk(*d);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        d->SaveSettings(criteria);
        FindOutcome out = engine.Find(criteria, tree.get(), find_test::At(tree.get(), "B"));
        QVERIFY(out.refreshListChecks && out.messages.empty());
        // Every .txt file in either case is marked; a2.doc and c.jpg are not.
        QCOMPARE(find_test::MarkedFiles(tree.get()), QStringList({"r.txt", "a1.TXT", "aa.txt", "b.txt"}));
        // What the views draw their check boxes from.
        QCOMPARE(NodeCheckState(find_test::At(tree.get(), "A")), CheckState::PartlyChecked);
        QCOMPARE(NodeCheckState(find_test::At(tree.get(), "A/AA")), CheckState::Checked);

        d = openDialog(criteria);
        // The dialog starts from the saved mark-mode criteria; Find First resets the scope to From
        // current folder, so the search below starts at the root.
        choose(*d, Id::IdMode, FindMarkSettings::FindFirst);
        choose(*d, Id::IdKind, FindMarkSettings::Wildcards);
        QTest::keyClicks(control<QComboBox>(*d, Id::IdPattern)->lineEdit(), "*.jpg");
        clickOk(*d);
        d->SaveSettings(criteria);
        out = engine.Find(criteria, tree.get(), tree.get());
        // The only .jpg is found, and its folder B becomes the folder to select.
        QCOMPARE(out.found, find_test::At(tree.get(), "B/c.jpg"));
        QCOMPARE(out.folderToSelect, find_test::At(tree.get(), "B"));
        // The outcome's messages reach ui.boxes through ShowFindMessages.
        ShowFindMessages(nullptr, engine.FindNext(criteria, tree.get(), out.folderToSelect));
        QCOMPARE(ui.boxes.size(), 1);  // past the only match: no wrap
        QCOMPARE(ui.boxes[0].text, QString("No items found"));
        // Cleared so the next count sees only the next run's message.
        ui.boxes.clear();

        // Criteria can change without the dialog: a pattern nothing matches gives the same single
        // message from a fresh Find.
        criteria.pattern = "*.zip";
        ShowFindMessages(nullptr, engine.Find(criteria, tree.get(), tree.get()));
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, QString("No items found"));
    }

    void cancelLeavesTheCriteria()
    {
        FindMarkSettings criteria;
        auto d = openDialog(criteria);
        choose(*d, Id::IdKind, FindMarkSettings::RegularExpression);
        // A choice is made before Cancel, so a write on close would have something to store.
        QTest::mouseClick(control<QPushButton>(*d, Id::IdCancel), Qt::LeftButton);
        QCOMPARE(d->result(), int(QDialog::Rejected));
        // Unlike a failed OK, Cancel writes no profile file, and init removed any earlier one.
        QVERIFY(!QFileInfo::exists(profileFile()));
    }

private:
    QString profileFile() const
    {
        // The test program's base name plus .ini, inside the temporary directory; the caption
        // checks use the same base name.
        return profileDir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".ini");
    }
    QString storedHistory() const
    {
        // The history is read as one raw string under group FindMark, key Search Filter, with its
        // ; separators.
        QSettings file(profileFile(), QSettings::IniFormat);
        return file.value("FindMark/Search Filter").toString();
    }
    void writeHistory(const QString& value)
    {
        // The QSettings object flushes when it goes out of scope, so the dialog opened next reads
        // this value.
        QSettings file(profileFile(), QSettings::IniFormat);
        file.setValue("FindMark/Search Filter", value);
    }

    // Holds the profile for the whole run; the directory is removed when the test object is
    // destroyed.
    QTemporaryDir profileDir;
    // Message boxes raised during a test are recorded here, not shown, and tests read them back
    // from ui.boxes.
    RecordingUiServices ui;
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot as a test, with
// init before each.
QTEST_MAIN(FindDialogTest)
#include "find_dialog_uitest.moc"
