// The "Find" dialog: opening, the enable rules of its handlers, OK with the pattern history,
// and the criteria copied in and out.
#include "app/find/FindMarkDlg.h"

#include "app/find/FindMarkHistory.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

// BuildControls runs before ConnectHandlers, because the connections look up each control by its
// id.
FindMarkDlg::FindMarkDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dateFrom(CurrentTimeValue()),
      dateTo(CurrentTimeValue())
{
    setModal(true);
    BuildControls();
    ConnectHandlers();
}

FindMarkDlg::~FindMarkDlg() = default;

// Copies the criteria into the member fields only; the controls get them at the first show,
// through DoDataExchange(false). It must therefore run before exec.
void FindMarkDlg::LoadSettings(const FindMarkSettings& s)
{
    filterKind = s.filterKind;
    scope = s.scope;
    lookAtFiles = s.lookAtFiles;
    lookAtFolders = s.lookAtFolders;
    matchCase = s.matchCase;
    mode = s.mode;
    sizeFromEnabled = s.sizeFromEnabled;
    sizeFromUnit = s.sizeFromUnit;
    sizeUpToEnabled = s.sizeUpToEnabled;
    sizeUpToUnit = s.sizeUpToUnit;
    fileIdEnabled = s.fileIdEnabled;
    fileId = s.fileId;
    dateEnabled = s.dateEnabled;
    dateKind = s.dateKind;
    days = s.days;
    months = s.months;
    dateFrom = s.dateFrom;
    dateTo = s.dateTo;
    direction = s.direction;
    sizeFrom = s.sizeFrom;
    sizeUpTo = s.sizeUpTo;
    dateRange = s.dateRange;
}

// Copies back every criterion, including the pattern that the OK exchange read in.
void FindMarkDlg::SaveSettings(FindMarkSettings& s) const
{
    s.filterKind = filterKind;
    s.pattern = pattern;
    s.scope = scope;
    s.matchCase = matchCase;
    s.mode = mode;
    s.lookAtFiles = lookAtFiles;
    s.lookAtFolders = lookAtFolders;
    s.direction = direction;
    s.sizeFromEnabled = sizeFromEnabled;
    s.sizeFromUnit = sizeFromUnit;
    s.sizeUpToEnabled = sizeUpToEnabled;
    s.sizeUpToUnit = sizeUpToUnit;
    s.fileIdEnabled = fileIdEnabled;
    s.fileId = fileId;
    s.sizeFrom = sizeFrom;
    s.sizeUpTo = sizeUpTo;
    s.dateEnabled = dateEnabled;
    s.dateKind = dateKind;
    s.days = days;
    s.months = months;
    s.dateFrom = dateFrom;
    s.dateTo = dateTo;
    s.dateRange = dateRange;
}

// Returns nullptr for an id that has no control, and EnableControl then does nothing.
QWidget* FindMarkDlg::Control(int id) const { return controls_.value(id, nullptr); }

void FindMarkDlg::EnableControl(int id, bool enable)
{
    if (QWidget* control = Control(id))
        control->setEnabled(enable);
}

void FindMarkDlg::ConnectHandlers()
{
    // The handlers listen to activated, which fires on a user's choice but not on setCurrentIndex,
    // so OnSelchangeMode setting the scope combo does not call OnSelchangeScope.
    auto onSelect = [this](int id, void (FindMarkDlg::*handler)()) {
        connect(static_cast<QComboBox*>(Control(id)), &QComboBox::activated, this, handler);
    };
    onSelect(IdKind, &FindMarkDlg::OnSelchangeKind);
    onSelect(IdScope, &FindMarkDlg::OnSelchangeScope);
    onSelect(IdMode, &FindMarkDlg::OnSelchangeMode);
    auto onClick = [this](int id, void (FindMarkDlg::*handler)()) {
        connect(static_cast<QAbstractButton*>(Control(id)), &QAbstractButton::clicked, this, handler);
    };
    onClick(IdSizeFromCheck, &FindMarkDlg::OnSizeFromCheck);
    onClick(IdSizeUpToCheck, &FindMarkDlg::OnSizeUpToCheck);
    onClick(IdFileIdCheck, &FindMarkDlg::OnFileIdCheck);
    onClick(IdDateCheck, &FindMarkDlg::OnDateCheck);
    // The three date-range radios share one handler, which reads the chosen range back from the
    // controls.
    for (int id : {IdLastDays, IdLastMonths, IdBetween})
        onClick(id, &FindMarkDlg::OnDateRadio);
}

void FindMarkDlg::showEvent(QShowEvent* event)
{
    // The flag makes OnInitDialog run only on the first show, after LoadSettings has filled the
    // fields; a later hide and show keeps what the user typed.
    if (!initialized_) {
        initialized_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

// The fields are written to the controls first; each handler then reads them back and applies its
// enable rule. The scope rule is applied through OnSelchangeMode, and the history loads last so
// that it does not disturb the exchanged text.
bool FindMarkDlg::OnInitDialog()
{
    DoDataExchange(false);
    OnSelchangeKind();
    OnSelchangeMode();
    OnSizeFromCheck();
    OnSizeUpToCheck();
    OnFileIdCheck();
    OnDateCheck();
    LoadHistory();
    return true;
}

void FindMarkDlg::OnSelchangeKind()
{
    ReadControls();
    EnableControl(IdPattern, filterKind != FindMarkSettings::AllFiles);
    EnableControl(IdMatchCase, filterKind != FindMarkSettings::AllFiles);
    static const QStringList hints{QString(), QStringLiteral("txt; pdf; exe;"), QStringLiteral("he*p.txt; he?p.*;"),
                                   QString()};
    // value() gives an empty hint for a filterKind outside the four entries.
    hint = hints.value(filterKind);
    static_cast<QLabel*>(Control(IdHint))->setText(hint);
}

void FindMarkDlg::OnSelchangeScope()
{
    ReadControls();
    ApplyScopeRule();
}

void FindMarkDlg::ApplyScopeRule()
{
    // The Up and Down direction only applies when the search starts from the current folder.
    EnableControl(IdUp, scope == FindMarkSettings::FromCurrentFolder);
    EnableControl(IdDown, scope == FindMarkSettings::FromCurrentFolder);
}

// Only the controls the rule changes are written, so a field whose check failed keeps its text.
void FindMarkDlg::OnSelchangeMode()
{
    ReadControls();
    const bool findFirst = mode == FindMarkSettings::FindFirst;
    EnableControl(IdFiles, findFirst);
    EnableControl(IdFolders, findFirst);
    EnableControl(IdScope, !findFirst);
    // Find-first forces the scope to start from the current folder, and the scope value is used as
    // the combo index. Otherwise only files are searched, and ApplyScopeRule then sees the forced
    // values.
    if (findFirst) {
        scope = FindMarkSettings::FromCurrentFolder;
        static_cast<QComboBox*>(Control(IdScope))->setCurrentIndex(scope);
    } else {
        lookAtFiles = 1;
        lookAtFolders = 0;
        static_cast<QCheckBox*>(Control(IdFiles))->setChecked(true);
        static_cast<QCheckBox*>(Control(IdFolders))->setChecked(false);
    }
    ApplyScopeRule();
}

void FindMarkDlg::OnSizeFromCheck()
{
    ReadControls();
    EnableControl(IdSizeFrom, sizeFromEnabled);
    EnableControl(IdSizeFromUnit, sizeFromEnabled);
}

void FindMarkDlg::OnSizeUpToCheck()
{
    ReadControls();
    EnableControl(IdSizeUpTo, sizeUpToEnabled);
    EnableControl(IdSizeUpToUnit, sizeUpToEnabled);
}

void FindMarkDlg::OnFileIdCheck()
{
    ReadControls();
    EnableControl(IdFileId, fileIdEnabled);
}

void FindMarkDlg::OnDateCheck()
{
    ReadControls();
    for (int id : {IdDateKind, IdLastDays, IdLastMonths, IdBetween, IdDaysLabel, IdMonthsLabel, IdAndLabel})
        EnableControl(id, dateEnabled);
    UpdateDateControls();
}

void FindMarkDlg::OnDateRadio()
{
    ReadControls();
    UpdateDateControls();
}

// At most one of the three range pairs is enabled, and none while the date check is off.
void FindMarkDlg::UpdateDateControls()
{
    const bool on = dateEnabled != 0;
    EnableControl(IdDays, on && dateRange == FindMarkSettings::LastDays);
    EnableControl(IdDaysSpin, on && dateRange == FindMarkSettings::LastDays);
    EnableControl(IdMonths, on && dateRange == FindMarkSettings::LastMonths);
    EnableControl(IdMonthsSpin, on && dateRange == FindMarkSettings::LastMonths);
    EnableControl(IdDateFrom, on && dateRange == FindMarkSettings::Between);
    EnableControl(IdDateTo, on && dateRange == FindMarkSettings::Between);
}

// Enter and the OK button both go through OnOK, so the dialog closes only when the exchange
// succeeds and otherwise stays open.
void FindMarkDlg::accept() { OnOK(); }

void FindMarkDlg::OnOK()
{
    // The history is stored before the checks, so it keeps the text even when OK fails.
    QStringList entries;
    for (int i = 0; i < patternCombo->count(); ++i)
        entries.append(patternCombo->itemText(i));
    // The stored value is built from the typed text and every item in the list.
    WritePatternHistory(PatternHistoryValue(patternCombo->currentText(), entries));
    if (DoDataExchange(true))
        QDialog::accept();
}

void FindMarkDlg::LoadHistory()
{
    for (const QString& entry : ReadPatternHistory())
        AddHistoryEntry(entry);
}

// The list stays in case-insensitive alphabetical order; an entry goes after its equals.
void FindMarkDlg::AddHistoryEntry(const QString& entry)
{
    // With items "abc" and "Def", the entry "def" passes "abc" (less) and "Def" (equal, ignoring
    // case), so it is inserted at 2.
    int at = 0;
    while (at < patternCombo->count() && QString::compare(patternCombo->itemText(at), entry, Qt::CaseInsensitive) <= 0)
        ++at;
    // Inserting into the combo can change its edit text, so the typed text is saved and put back
    // afterwards.
    const QString typed = patternCombo->currentText();
    patternCombo->insertItem(at, entry);
    patternCombo->setEditText(typed);
}

// On Cancel the settings are left untouched and false is returned; only an accepted dialog writes
// its criteria back.
bool EditFindSettings(QWidget* owner, FindMarkSettings& settings)
{
    FindMarkDlg dialog(owner);
    dialog.LoadSettings(settings);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.SaveSettings(settings);
    return true;
}
