// The Scan Disk command: the scan-mode dialog, the switch to the "Result" page, the start of a
// fast or full scan on the scan runner (or a stop request while a scan runs), and the scan's end
// sequence on the main thread.
#include "app/mainwindow/CUndeleteDlg.h"

#include "app/results/CDirectoryTree.h"
#include "app/results/CListCtrlEx.h"
#include "app/progress/CProgressDialog.h"
#include "app/dialogs/CScanWizard.h"
#include "app/progress/ScanRunner.h"
#include "app/language/Translate.h"
#include "app/results/ResultViews.h"
#include "app/mainwindow/UiServices.h"
#include "disk/ntfs/CNTFSDrive.h"
#include "disk/scan/FileScanJob.h"

#include <QCoreApplication>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

UiServices::Icon boxIcon(ScanMessageIcon icon)
{
    switch (icon) {
    case ScanMessageIcon::Exclamation: return UiServices::Warning;
    case ScanMessageIcon::Hand: return UiServices::Critical;
    case ScanMessageIcon::None: break;
    }
    return UiServices::NoIcon;
}

} // namespace

int CUndeleteDlg::RunScanWizard(int& mode)
{
    CScanWizard wizard(this);
    const int result = wizard.exec();
    if (result == QDialog::Accepted)
        mode = wizard.GetScanMode();
    return result;
}

void CUndeleteDlg::OnScanDisk()
{
    int mode = scanMode;
    if (RunScanWizard(mode) == QDialog::Rejected)
        return;
    // The result views are shown here, when the scan starts; from then on only the tabs decide
    // what is visible, so a scan that ends while "Disks" is shown leaves them hidden.
    ApplyToolbarRow(ToolbarRow::ScanStart);
    LayoutPanes();
    SelectTab(resultTab);
    tabBar->update();
    ShowPanes(false);

    if (ScanRunning) {
        // One scan at a time: whatever method was chosen, the running scan is only asked to stop.
        scanControl.stop = true;
        if (scanRunner == nullptr || !scanRunner->isRunning())
            ScanRunning = false; // the flag outlived its worker: clear it and start nothing
        return;
    }
    scanMode = mode;
    if (mode == scan_mode::Raw)
        StartRawScan();
    else
        StartFileScan();
}

ScanRequest CUndeleteDlg::MakeScanRequest()
{
    ScanRequest request;
    request.mode = scanMode;
    request.totalLabel = Translate(QStringLiteral("Total files"));
    request.deletedLabel = Translate(QStringLiteral("Deleted files"));
    request.selectDriveText = Translate(QStringLiteral("Select logical drive and press Scan button"));
    request.programPath = QCoreApplication::applicationFilePath();
    const QTreeWidgetItem* item = driveTree->currentItem();
    request.entryText = item != nullptr ? item->text(0) : QString();
    request.rootSelected = item != nullptr
        && (item == computerItem || request.entryText == Translate(QStringLiteral("My computer")));
    ScannedEntryText = request.entryText;
    if (const PartitionRecord* record = SelectedPartition(); record != nullptr && !request.rootSelected) {
        request.partition = *record;
        scanPartition = *record;
    }
    return request;
}

ScanRunner& CUndeleteDlg::EnsureScanRunner()
{
    if (scanRunner != nullptr)
        return *scanRunner;
    scanRunner = new ScanRunner(&scanControl, this);
    scanProgress->SetControl(&scanRunner->control());
    scanProgress->FollowSteps(*scanRunner);
    connect(scanRunner, &ScanRunner::countsChanged, this, &CUndeleteDlg::ShowScanCounts);
    // A job that could not finish (it threw) brings no end sequence: the window still leaves
    // the scan state, with the previous result.
    connect(scanRunner, &ScanRunner::finished, this, [this] {
        if (ScanRunning)
            EndScan();
    });
    return *scanRunner;
}

ScanRequest CUndeleteDlg::BeginScan(const QString& progressTitle)
{
    BeginProgress(*scanProgress, progressTitle);

    const ScanRequest request = MakeScanRequest();
    scanTotalLabel_ = request.totalLabel;
    scanDeletedLabel_ = request.deletedLabel;
    // The views let go of the last tree's nodes; the tree itself is freed when the new one arrives.
    resultViews->ClearViews();
    for (int pane = 0; pane < 3; ++pane)
        SetStatusPane(pane, QString());
    return request;
}

void CUndeleteDlg::StartFileScan()
{
    ScanRunner& runner = EnsureScanRunner();
    const ScanRequest request = BeginScan(QStringLiteral("Searching"));
    const bool started = runner.start([this, request](const ScanControl& control) -> ScanRunner::EndSequence {
        auto outcome = std::make_shared<ScanOutcome>(RunFileScan(request, control));
        return [this, outcome] { OnFileScanEnd(*outcome); };
    });
    ScanRunning = started;
}

void CUndeleteDlg::ShowScanCounts(uint64_t seen, uint64_t deleted)
{
    SetStatusPane(2, countPaneText(scanTotalLabel_, seen));
    SetStatusPane(1, countPaneText(scanDeletedLabel_, deleted));
}

void CUndeleteDlg::OnFileScanEnd(ScanOutcome& outcome)
{
    for (const ScanMessageBox& box : outcome.messages)
        uiServices().messageBox(this, box.text, box.caption, UiServices::Ok, boxIcon(box.icon));
    // The readers of the last scan of each kind stay for Preview and Recover; a new one replaces
    // (and so closes) the previous one. The files shown are read by this scan's kind only.
    scanReader = outcome.reader;
    if (outcome.reader == ScanReader::Ntfs) {
        ntfsDrive = outcome.ntfsDrive;
        ntfsHandle = outcome.ntfsDrive ? outcome.device : nullptr;
    } else if (outcome.reader == ScanReader::Fat) {
        fatVolume = outcome.fatVolume;
    }
    ShowResultTree(outcome.root.release());
    ShowScanCounts(outcome.recordsSeen, outcome.filesListed);
    EndScan();
}

void CUndeleteDlg::EndScan()
{
    ApplyToolbarRow(ToolbarRow::ScanEnd);
    LayoutPanes();
    scanProgress->hide();
    ScanRunning = false; // the very last step
}
