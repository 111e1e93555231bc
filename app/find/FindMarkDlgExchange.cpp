// Data exchange of the "Find" dialog: members into controls, and controls back into members
// with the checks of each number field and of the size range.
#include "app/find/FindMarkDlg.h"

#include "app/ProgramProfile.h"
#include "app/mainwindow/UiServices.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <limits>

namespace {

// Optional blanks or tabs, an optional sign, decimal digits, optional blanks or tabs. A number
// beyond the signed 32-bit range is refused rather than wrapped.
bool parseWholeNumber(const QString& text, int32_t& value)
{
    // The pattern must cover the whole text, so an empty text or "12abc" fails, while the capture
    // leaves out the surrounding blanks, so " -7 " yields "-7".
    static const QRegularExpression whole(QStringLiteral("^[ \\t]*([+-]?[0-9]+)[ \\t]*$"));
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    // Parsing into 64 bits first lets the range check see a value such as 3000000000 before it
    // could wrap; digits beyond even the 64-bit range make toLongLong report failure, which
    // refuses the text too.
    const qlonglong parsed = m.captured(1).toLongLong(&ok);
    if (!ok || parsed < std::numeric_limits<int32_t>::min() || parsed > std::numeric_limits<int32_t>::max())
        return false;
    // The value is written only on success, so on a refusal the caller's variable keeps what it
    // held.
    value = static_cast<int32_t>(parsed);
    return true;
}

} // namespace

bool FindMarkDlg::DoDataExchange(bool save)
{
    // Reading back runs every check itself, the size range included.
    if (save)
        return ReadControls();
    // After the members go into the controls, the return still reports whether the loaded size
    // pair is in order.
    WriteControls();
    return ValidateSizeRange();
}

void FindMarkDlg::WriteControls()
{
    // The lambdas cast without checking, so each id must be one that BuildControls placed with the
    // matching widget type.
    auto setIndex = [this](int id, int index) { static_cast<QComboBox*>(Control(id))->setCurrentIndex(index); };
    auto setCheck = [this](int id, int value) { static_cast<QAbstractButton*>(Control(id))->setChecked(value != 0); };
    // The qint64 parameter takes both the int32_t members and the int members unchanged.
    auto setText = [this](int id, qint64 value) { static_cast<QLineEdit*>(Control(id))->setText(QString::number(value)); };
    auto setDate = [this](int id, TimeValue value) {
        static_cast<QDateTimeEdit*>(Control(id))->setDateTime(QDateTime::fromSecsSinceEpoch(value));
    };
    setIndex(IdKind, filterKind);
    setIndex(IdScope, scope);
    setCheck(IdFiles, lookAtFiles);
    setCheck(IdFolders, lookAtFolders);
    setCheck(IdMatchCase, matchCase);
    setIndex(IdMode, mode);
    setCheck(IdSizeFromCheck, sizeFromEnabled);
    setIndex(IdSizeFromUnit, sizeFromUnit);
    setCheck(IdSizeUpToCheck, sizeUpToEnabled);
    setIndex(IdSizeUpToUnit, sizeUpToUnit);
    setCheck(IdFileIdCheck, fileIdEnabled);
    setText(IdFileId, fileId);
    setCheck(IdDateCheck, dateEnabled);
    setIndex(IdDateKind, dateKind);
    setText(IdDays, days);
    setText(IdMonths, months);
    setDate(IdDateFrom, dateFrom);
    setDate(IdDateTo, dateTo);
    // The pattern box is editable, and this sets only its edit field; the history entries in its
    // list stay as they are.
    patternCombo->setEditText(pattern);
    // The group's ids are 0 and 1; for any other direction button() gives null and no radio is
    // changed.
    if (QAbstractButton* button = directionGroup_->button(direction))
        button->setChecked(true);
    setText(IdSizeFrom, sizeFrom);
    setText(IdSizeUpTo, sizeUpTo);
    if (QAbstractButton* button = dateRangeGroup_->button(dateRange))
        button->setChecked(true);
    static_cast<QLabel*>(Control(IdHint))->setText(hint);
}

// In the order of the exchange; a failing check ends the reading, so later members keep their
// values and nothing read so far is written back over what the user typed.
bool FindMarkDlg::ReadControls()
{
    auto index = [this](int id) { return static_cast<QComboBox*>(Control(id))->currentIndex(); };
    auto checked = [this](int id) { return static_cast<QAbstractButton*>(Control(id))->isChecked() ? 1 : 0; };
    auto date = [this](int id) { return static_cast<QDateTimeEdit*>(Control(id))->dateTime().toSecsSinceEpoch(); };
    filterKind = index(IdKind);
    scope = index(IdScope);
    lookAtFiles = checked(IdFiles);
    lookAtFolders = checked(IdFolders);
    matchCase = checked(IdMatchCase);
    mode = index(IdMode);
    sizeFromEnabled = checked(IdSizeFromCheck);
    sizeFromUnit = index(IdSizeFromUnit);
    sizeUpToEnabled = checked(IdSizeUpToCheck);
    sizeUpToUnit = index(IdSizeUpToUnit);
    fileIdEnabled = checked(IdFileIdCheck);
    // A refused file id ends the reading here, so the date members and everything after them keep
    // their earlier values.
    if (!ReadWholeNumber(IdFileId, fileId))
        return false;
    dateEnabled = checked(IdDateCheck);
    dateKind = index(IdDateKind);
    // Days and months must both lie in 1..32767 even when the date test is off or "between" is
    // chosen, so an emptied days box keeps the dialog from closing.
    if (!ReadRangedNumber(IdDays, days, 1, 32767) || !ReadRangedNumber(IdMonths, months, 1, 32767))
        return false;
    dateFrom = date(IdDateFrom);
    dateTo = date(IdDateTo);
    pattern = patternCombo->currentText();
    // checkedId() is -1 when no radio in the group is checked; qMax turns that into 0, which is
    // Up.
    direction = qMax(0, directionGroup_->checkedId());
    if (!ReadWholeNumber(IdSizeFrom, sizeFrom) || !ReadWholeNumber(IdSizeUpTo, sizeUpTo))
        return false;
    // As with the direction, no checked radio reads as 0, the "in the last ... days" range.
    dateRange = qMax(0, dateRangeGroup_->checkedId());
    hint = static_cast<QLabel*>(Control(IdHint))->text();
    // The size check runs on the members just read, units included, as the last step.
    return ValidateSizeRange();
}

bool FindMarkDlg::ReadWholeNumber(int id, int32_t& member)
{
    int32_t value = 0;
    // Empty text, letters or a number outside 32 bits show the message, and the member is left
    // unchanged.
    if (!parseWholeNumber(static_cast<QLineEdit*>(Control(id))->text(), value)) {
        FailOn(id, QStringLiteral("Enter an integer."));
        return false;
    }
    member = value;
    return true;
}

bool FindMarkDlg::ReadRangedNumber(int id, int& member, int low, int high)
{
    int32_t value = 0;
    if (!ReadWholeNumber(id, value))
        return false;
    // Example: a days box holding "0" passes ReadWholeNumber but fails here with "Enter an integer
    // between 1 and 32767."
    if (value < low || value > high) {
        FailOn(id, QStringLiteral("Enter an integer between %1 and %2.").arg(low).arg(high));
        return false;
    }
    member = value;
    return true;
}

void FindMarkDlg::FailOn(int id, const QString& message)
{
    uiServices().messageBox(this, message, ApplicationBaseName(), UiServices::Ok, UiServices::Warning);
    // Every id that reaches here names a line edit: the file id, days, months and the two size
    // boxes.
    auto* edit = static_cast<QLineEdit*>(Control(id));
    // The message box is shown before the focus moves, so the focus goes back to the offending
    // edit with its text selected, ready to be retyped.
    edit->setFocus();
    edit->selectAll();
}

// Equal bounds pass; the check runs whether or not the size boxes are ticked.
bool FindMarkDlg::ValidateSizeRange()
{
    // Example: 1 MB from (1048576 bytes) up to 1000 KB (1024000 bytes) fails, while 1024 KB up to
    // 1 MB are both 1048576 and pass.
    if (SizeBoundBytes(sizeFrom, sizeFromUnit) <= SizeBoundBytes(sizeUpTo, sizeUpToUnit))
        return true;
    uiServices().messageBox(this, QStringLiteral("'Size From' must be less than 'Size Upto'"), ApplicationBaseName(),
                            UiServices::Ok, UiServices::Critical);
    return false;
}
