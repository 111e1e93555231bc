// The Find, Previous and Next commands: criteria from the Find dialog, the walk by the find
// engine, and the outcome applied to the result views.
#include "app/results/CDirectoryTree.h"
#include "app/results/CListCtrlEx.h"
#include "app/mainwindow/CUndeleteDlg.h"
#include "app/find/FindMarkDlg.h"
#include "app/find/FindMarkEngine.h"
#include "app/results/ResultViews.h"
#include "disk/partitions/PartitionRecord.h"
#include "disk/scan/ScanRequest.h"

namespace {

// The engine set for the tree shown: a FAT scan's times are local wall-clock times.
FindMarkEngine& engineFor(CUndeleteDlg& dlg)
{
    const bool fatTimes = dlg.scanMode != scan_mode::Raw && isFatCode(dlg.scanPartition.fsCode);
    dlg.findEngine->SetNodeTimes(fatTimes ? NodeTimes::LocalWallClock : NodeTimes::UtcInstants);
    return *dlg.findEngine;
}

} // namespace

void CUndeleteDlg::OnFind()
{
    if (!RunFindDialog(*findSettings))
        return;
    ApplyFindOutcome(engineFor(*this).Find(*findSettings, resultRoot(), resultTree->SelectedNode()));
}

bool CUndeleteDlg::RunFindDialog(FindMarkSettings& settings) { return EditFindSettings(this, settings); }

void CUndeleteDlg::OnFindPrevious()
{
    ApplyFindOutcome(engineFor(*this).FindPrevious(*findSettings, resultRoot(), resultTree->SelectedNode()));
}

void CUndeleteDlg::OnFindNext()
{
    ApplyFindOutcome(engineFor(*this).FindNext(*findSettings, resultRoot(), resultTree->SelectedNode()));
}

void CUndeleteDlg::ApplyFindOutcome(const FindOutcome& outcome)
{
    if (outcome.found != nullptr) {
        resultList->ClearSelection();
        resultViews->SelectNode(outcome.fileToSelect != nullptr ? outcome.fileToSelect : outcome.folderToSelect);
    }
    if (outcome.marksChanged > 0 || outcome.refreshListChecks)
        resultViews->RefreshListChecks();
    ShowFindMessages(this, outcome);
}
