// The Find, Previous and Next commands: criteria from the Find dialog, the walk by the find
// engine, and the outcome applied to the result views.
#include "app/CDirectoryTree.h"
#include "app/CListCtrlEx.h"
#include "app/CUndeleteDlg.h"
#include "app/FindMarkDlg.h"
#include "app/FindMarkEngine.h"
#include "app/ResultViews.h"

void CUndeleteDlg::OnFind()
{
    if (!RunFindDialog(*findSettings))
        return;
    ApplyFindOutcome(findEngine->Find(*findSettings, resultRoot(), resultTree->SelectedNode()));
}

bool CUndeleteDlg::RunFindDialog(FindMarkSettings& settings) { return EditFindSettings(this, settings); }

void CUndeleteDlg::OnFindPrevious()
{
    ApplyFindOutcome(findEngine->FindPrevious(*findSettings, resultRoot(), resultTree->SelectedNode()));
}

void CUndeleteDlg::OnFindNext()
{
    ApplyFindOutcome(findEngine->FindNext(*findSettings, resultRoot(), resultTree->SelectedNode()));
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
