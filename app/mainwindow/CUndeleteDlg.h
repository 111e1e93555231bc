// The main window: drive tree and details panel on the "Disks" tab, result tree and list on the
// "Result" tab, toolbar, menus and status bar. It owns the state that scans and commands share.
#pragma once

#include "app/mainwindow/CommandIds.h"
#include "disk/partitions/DriveEnumerator.h"
#include "disk/partitions/PartitionRecord.h"
#include "disk/recovery/RecoverySource.h"
#include "disk/recovery/RecoveryWalk.h"
#include "disk/scan/ScanControl.h"
#include "platform/Device.h"

#include <QDialog>
#include <QIcon>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>

class FileNode;
class ScanRunner;
struct RawScanOutcome;
struct ScanOutcome;
struct ScanRequest;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTabBar;
class QTextEdit;
class QToolBar;
class QAbstractItemView;
class QTreeWidget;
class QTreeWidgetItem;

class CDirectoryTree;
class CListCtrlEx;
class CProgressDialog;
class ProgressDialogBase;
class CSaveDataDlg;
class ResultViews;
class CImageDlg;
class CPreviewDlg;
class CNTFSDrive;
class FindMarkEngine;
struct FindOutcome;
class FindMarkSettings;
struct FatVolume;

// True while a scan worker is recorded as running; read and written on the main thread only (the
// worker's end sequence clears it from a queued call, as its very last step).
extern bool ScanRunning;
// The text of the drive-tree entry that the last scan worked on.
extern QString ScannedEntryText;
// The folder the last recovery wrote into; empty until the first Recover passes its check.
extern QString DestinationFolder;

// The five toolbar states; each applies the whole row: texts, button styles, command flags.
enum class ToolbarRow { StartUp, DisksTab, ResultTab, ScanStart, ScanEnd };

// Positions in `commandEnabled`.
enum CommandFlag {
    FlagRecover, FlagPreview, FlagUnused, FlagFileTypes, FlagScanDisk, FlagFind, FlagPrevious, FlagNext,
    CommandFlagCount
};

// Positions in `languageChecked`, in the order of InterfaceLanguage, with their commands.
inline constexpr int LanguageCount = 10;
inline constexpr std::array<int, LanguageCount> LanguageCommands = {
    ID_LANGUAGE_ENGLISH, ID_LANGUAGE_GERMAN,   ID_LANGUAGE_ITALIAN,    ID_LANGUAGE_RUSSIAN, ID_LANGUAGE_SPANISH,
    ID_LANGUAGE_FRENCH,  ID_LANGUAGE_JAPANESE, ID_LANGUAGE_PORTUGUESE, ID_LANGUAGE_CHINESE, ID_LANGUAGE_KOREAN};

// The window's bands, in client pixels: the toolbar above `tabTop`, the tab bar from there to
// `panesTop`, where the panes start; the status bar, `statusHeight` high, at the bottom.
struct WindowBands {
    int tabTop = 0;
    int panesTop = 0;
    int statusHeight = 0;
};

// Toolbar buttons in order: Scan Disk, Recover, Find, Previous, Next, Preview, About.
inline constexpr int ToolbarButtonCount = 7;

class CUndeleteDlg : public QDialog, public DriveSink {
    Q_OBJECT

public:
    explicit CUndeleteDlg(QWidget* parent = nullptr);
    ~CUndeleteDlg() override;

    // Creates the controls and runs the initialisation, once; DoModal calls it first.
    void CreateDialogWindow();
    int DoModal();

    // Drive enumeration: one entry under "My computer" per partition, volume or optical drive.
    void InsertPartitionItem(const QString& text, const PartitionRecord& record) override;
    void SelectFirstItem() override;
    void ExpandRoot() override;
    void ReportProblem(const QString& message) override;
    // The record of the selected drive-tree entry; null for the root or no selection.
    const PartitionRecord* SelectedPartition() const;

    // Pane layout and the tab bar's place.
    void LayoutPanes();
    void PlaceTabControl();
    WindowBands Bands() const;

    // Applies one toolbar row and the command flags that follow it.
    void ApplyToolbarRow(ToolbarRow row);
    // Selects a tab from the program: no notification, the panes stay as they are.
    void SelectTab(int tab);
    // Shows the panes of the "Disks" tab or of the "Result" tab, with the focus in the first of
    // them, and hides the other two.
    void ShowPanes(bool disks);
    // Sets one of the status bar's three panes.
    void SetStatusPane(int pane, const QString& text);

    // Commands. A menu or accelerator command runs only when its flag allows it; a toolbar button
    // or a context-menu choice runs its handler directly.
    bool IsCommandEnabled(int id) const;
    void RouteMenuCommand(int id);
    void DispatchCommand(int id);
    // Sets the menus' enabled states and check marks from the flags.
    void UpdateCommandUi(QMenu* menu);

    // Stops a running scan worker and waits for it; nothing of the dialog is used by it afterwards.
    void StopScanWorker();

    // Takes a scan's found-file tree (may be null), frees the previous one and shows the new one.
    // Runs on the main thread only.
    void ShowResultTree(FileNode* root);
    // The found-file tree shown; null before the first scan ends and while a scan runs.
    FileNode* resultRoot() const;
    // Shows what a find run found or marked, and its messages.
    void ApplyFindOutcome(const FindOutcome& outcome);

    void OnScanDiskCommand();
    void OnScanDisk();
    void OnExit();
    void OnRecover();
    void OnFind();
    void OnFindPrevious();
    void OnFindNext();
    void OnPreview();
    void OnAbout();
    void OnFileTypes();
    void OnShowHelp();
    void OnLanguage(int id);
    // The ten language commands of View > Language; each stores its choice and rebuilds the menu bar.
    void OnLanguageEnglish() { OnLanguage(ID_LANGUAGE_ENGLISH); }
    void OnLanguageGerman() { OnLanguage(ID_LANGUAGE_GERMAN); }
    void OnLanguageItalian() { OnLanguage(ID_LANGUAGE_ITALIAN); }
    void OnLanguageRussian() { OnLanguage(ID_LANGUAGE_RUSSIAN); }
    void OnLanguageSpanish() { OnLanguage(ID_LANGUAGE_SPANISH); }
    void OnLanguageFrench() { OnLanguage(ID_LANGUAGE_FRENCH); }
    void OnLanguageJapanese() { OnLanguage(ID_LANGUAGE_JAPANESE); }
    void OnLanguagePortuguese() { OnLanguage(ID_LANGUAGE_PORTUGUESE); }
    void OnLanguageChinese() { OnLanguage(ID_LANGUAGE_CHINESE); }
    void OnLanguageKorean() { OnLanguage(ID_LANGUAGE_KOREAN); }
    // Builds the main menu (IDR_MAIN_MENU) afresh in the current language and makes it the menu bar.
    void ReloadMainMenu();
    void OnSwitchPage(int tab);
    void OnOK();
    void OnCancel();
    void OnClose();
    void OnDestroy();

    // Recovery (CUndeleteDlgRecover.cpp). BrowseForFolder writes the chosen folder into `path`
    // and returns false when the browser was cancelled.
    bool BrowseForFolder(QString& path, const QString& initialFolder);
    // True from a recovery's start until its end sequence has run.
    bool RecoveryRunning() const { return recovering_; }
    // True when `folder` lies on the file system of the partition the last scan read.
    bool IsOnScannedDrive(const QString& folder) const;
    // What the last scan left for reading its files back (Preview and Recover).
    FoundFileSource FoundFiles() const { return {scanMode, scanReader, ntfsDrive, fatVolume}; }

    QToolBar* toolBarWidget() const { return toolBar; }
    QAction* toolbarButton(int index) const { return toolbarActions_[index]; }
    QMenuBar* menuBarWidget() const { return menuBar_; }
    QWidget* clientArea() const { return client_; }
    QLabel* statusPane(int pane) const { return statusPanes_[pane]; }

    // The state below is shared with the scan workers' end sequences and the later commands.
    PartitionRecord scanPartition;
    int scanMode = 0;
    ScanReader scanReader = ScanReader::None; // set by each fast or full scan's end: the reader it used
    CProgressDialog* scanProgress = nullptr; // the scan's progress window (owned through Qt)
    CSaveDataDlg* saveProgress = nullptr;    // the recovery's progress window
    QIcon mainIcon;
    QTreeWidgetItem* computerItem = nullptr;
    QTreeWidgetItem* lastPartitionItem = nullptr;
    std::shared_ptr<CNTFSDrive> ntfsDrive;   // open on ntfsHandle after an NTFS scan
    std::shared_ptr<FatVolume> fatVolume;    // the FAT reader's volume after a FAT scan
    platform::DevicePtr ntfsHandle;          // the device the last NTFS scan opened; empty when none
    ScanControl scanControl;                 // shared with the worker; its `stop` is the stop flag
    ScanRunner* scanRunner = nullptr;        // runs every scan on its worker; made by the first one
    ScanRunner* recoveryRunner = nullptr;    // runs Recover's copy walk; made by the first recovery
    QTreeWidget* driveTree = nullptr;
    QTextEdit* infoPanel = nullptr;
    CImageDlg* imagePreview = nullptr;       // the picture preview, made anew by each picture shown
    CPreviewDlg* textPreview = nullptr;      // the text preview, made anew by each text shown
    QMenu* mainMenu = nullptr;               // IDR_MAIN_MENU; its pop-ups are shown in the menu bar
    std::array<bool, CommandFlagCount> commandEnabled{};
    std::array<bool, LanguageCount> languageChecked{};
    QToolBar* toolBar = nullptr;
    QStatusBar* statusBar = nullptr;
    CDirectoryTree* resultTree = nullptr;    // found folders with check boxes
    CListCtrlEx* resultList = nullptr;       // the selected folder's entries
    ResultViews* resultViews = nullptr;      // owns the found-file tree shown in both views
    int disksTab = -1;
    int resultTab = -1;
    QTabBar* tabBar = nullptr;
    std::unique_ptr<FindMarkSettings> findSettings; // the criteria, kept between finds
    std::unique_ptr<FindMarkEngine> findEngine;     // its resume node is forgotten with each new tree

    // The block device of a scanned partition, for the same-drive warning; tests replace it.
    std::function<std::optional<dev_t>(const PartitionRecord&)> scannedPartitionDevice;
    RecoveryStats lastRecovery;              // counts of the last recovery

    int SplitPosition = 240;  // x of the left panes' right edge, client pixels; changed only by a drag
    bool SplitDragging = false;

signals:
    // Every command that reaches its handler, after the enable test and the scan guard.
    void commandDispatched(int id);

protected:
    // Runs the scan-mode dialog modally; on Scan stores the chosen mode in `mode`. Returns the
    // dialog's result (QDialog::Accepted or Rejected).
    virtual int RunScanWizard(int& mode);
    // Shows the Find dialog over the criteria; false when it was cancelled.
    virtual bool RunFindDialog(FindMarkSettings& settings);
    // Shows a context menu at a screen position and returns the chosen action, null for none.
    virtual QAction* TrackPopupMenu(QMenu* menu, const QPoint& globalPos);
    // The copy-out of the last scan's files below `destination` (whose path is `folder`), with
    // the walk's rules; none when the scan's reader is gone.
    virtual std::optional<RecoveryPlan> PlanCopies(platform::DestinationFolder& destination, const QString& folder);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    int OnCreate();
    void DoDataExchange();
    bool OnInitDialog();
    void SetUpTabs();
    void CreateToolBar();
    void ReadLanguageCheckMarks();
    void FillDriveTree();
    void LoadMainMenu();
    void CreateStatusBar();
    // The keyboard's ways to the tabs and the menu bar (CUndeleteDlgKeyboard.cpp).
    void SetUpKeyboard();
    void ChooseNextTab(int step);
    void OpenMenuBar();

    QMenu* LoadMenu(int menuId, QWidget* parent);
    void ApplyToolbarTexts();

    void OnSize();
    void OnLButtonDown(const QPoint& point);
    void OnMouseMove(const QPoint& point);
    void OnLButtonUp();
    bool InSplitterZone(int x) const;

    void OnDblclkDriveTree();
    void OnRclickDriveTree(const QPoint& pos);
    void OnRclickResultView(QAbstractItemView* view, const QPoint& pos);
    void OnDblclkFileList();
    void OnClickDirTree();
    void OnSelchangedDriveTree();
    // The fast and full scan: its request taken from the drive tree, its start and its end.
    ScanRequest MakeScanRequest();
    void StartFileScan();
    void OnFileScanEnd(ScanOutcome& outcome);
    // The RAW scan (CUndeleteDlgRawScan.cpp): its start on the scan runner and its end sequence.
    void StartRawScan();
    void OnRawScanEnd(RawScanOutcome& outcome);
    // Shows `progress` anew, titled `title`, at the drive tree's corner over the client area.
    void BeginProgress(ProgressDialogBase& progress, const QString& title);
    // Makes the scan runner on first use, with its progress, count and end connections, and gives
    // the progress dialog its control object for Cancel.
    ScanRunner& EnsureScanRunner();
    // The start every scan shares: the progress window at the drive tree's corner, titled
    // `progressTitle`; the request from the drive tree; the views and panes emptied. Starting the
    // job on the runner clears the stop request and sets the running flag.
    ScanRequest BeginScan(const QString& progressTitle);
    void ShowScanCounts(uint64_t seen, uint64_t deleted);
    // The end every scan shares, also a worker's that threw: the scan-end toolbar row, the panes
    // laid out, the progress window hidden and, last, the running flag cleared.
    void EndScan();
    FileNode* FileNodeOfListRow(int row) const;
    void SelectResultFolder(FileNode* folder);

    // The recovery: its walk started on the recovery runner once the "Save" window is painted,
    // its progress dialog, and its end sequence, which clears the marks.
    void StartRecovery();
    ScanRunner& EnsureRecoveryRunner();
    void OnRecoveryEnd(const RecoveryStats& stats);
    void EndSaveProgress();
    void ClearAllMarks();

    bool created_ = false;
    bool recovering_ = false;
    bool closeAfterRecovery_ = false; // the window was asked to close while a recovery ran
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    std::array<QAction*, ToolbarButtonCount> toolbarActions_{};
    std::array<QLabel*, 3> statusPanes_{};
    QStringList driveProblems_; // what the enumeration could not list, told once the window shows
    QString scanTotalLabel_;   // the running scan's translated status-bar labels
    QString scanDeletedLabel_;
};
