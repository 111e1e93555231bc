// The "Find" dialog in which the user edits the find criteria: the name test and its pattern
// history, where to look, the action, and the size, identifier and date tests.
#pragma once

#include "app/find/FindMarkSettings.h"

#include <QDialog>
#include <QHash>
#include <QString>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QDateTimeEdit;

class FindMarkDlg : public QDialog {
    Q_OBJECT
public:
    // Control ids of the dialog template.
    enum ControlId {
        IdOk = 1, IdCancel = 2, IdSizeUpTo = 1104, IdKind = 1108, IdPattern = 1109, IdScope = 1110,
        IdMatchCase = 1111, IdMode = 1112, IdFiles = 1113, IdFolders = 1114, IdUp = 1115, IdDown = 1116,
        IdSizeFromCheck = 1117, IdSizeFrom = 1118, IdSizeFromUnit = 1119, IdSizeUpToCheck = 1120,
        IdSizeUpToUnit = 1121, IdFileIdCheck = 1122, IdFileId = 1123, IdDateCheck = 1124,
        IdDateKind = 1125, IdLastDays = 1126, IdLastMonths = 1127, IdDays = 1128, IdMonths = 1129,
        IdDaysSpin = 1130, IdMonthsSpin = 1131, IdBetween = 1132, IdDateFrom = 1133, IdDateTo = 1134,
        IdHint = 1136, IdDaysLabel = 1137, IdMonthsLabel = 1138, IdAndLabel = 1139,
    };

    explicit FindMarkDlg(QWidget* parent = nullptr);
    ~FindMarkDlg() override;

    // Copies the criteria in; the pattern box still opens empty.
    void LoadSettings(const FindMarkSettings& settings);
    void SaveSettings(FindMarkSettings& settings) const;

    // The control with a template id, or null.
    QWidget* Control(int id) const;
    void EnableControl(int id, bool enable);

    // Writes the members into the controls (save false) or reads them back with their checks
    // (save true); false when a check failed, after its message was shown.
    bool DoDataExchange(bool save);

    int filterKind = 0;
    int scope = 1;
    int lookAtFiles = 0;
    int lookAtFolders = 0;
    int matchCase = 0;
    int mode = 0;
    int sizeFromEnabled = 0;
    int sizeFromUnit = 0;
    int sizeUpToEnabled = 0;
    int sizeUpToUnit = 2;
    int fileIdEnabled = 0;
    int32_t fileId = 0;
    int dateEnabled = 0;
    int dateKind = 0;
    int days = 0;
    int months = 0;
    TimeValue dateFrom;
    TimeValue dateTo;
    QString pattern;
    int direction = 0;
    int32_t sizeFrom = 0;
    int32_t sizeUpTo = 10;
    int dateRange = 0;
    QString hint;

public slots:
    // OK: stores the pattern history, then reads the controls back; stays open when a check fails.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void OnSelchangeKind();
    void OnSelchangeScope();
    void OnSelchangeMode();
    void OnSizeFromCheck();
    void OnSizeUpToCheck();
    void OnFileIdCheck();
    void OnDateCheck();
    void OnDateRadio();

private:
    void BuildControls();
    void ConnectHandlers();
    bool OnInitDialog();
    void OnOK();
    void ApplyScopeRule();
    void UpdateDateControls();
    bool ValidateSizeRange();
    void WriteControls();
    bool ReadControls();
    bool ReadWholeNumber(int id, int32_t& member);
    bool ReadRangedNumber(int id, int& member, int low, int high);
    void FailOn(int id, const QString& message);
    void LoadHistory();
    void AddHistoryEntry(const QString& entry);

    QHash<int, QWidget*> controls_;
    QComboBox* patternCombo = nullptr;
    QButtonGroup* directionGroup_ = nullptr;
    QButtonGroup* dateRangeGroup_ = nullptr;
    bool initialized_ = false;
};

// The Find command's dialog run: loads the criteria, runs the dialog modally, and on OK saves the
// edited criteria back; true on OK.
bool EditFindSettings(QWidget* owner, FindMarkSettings& settings);
