// The find and mark engine: runs, the walk, the test of one node and its action.
#include "app/find/FindMarkEngine.h"

#include "app/find/FindNameTest.h"
#include "app/ProgramProfile.h"
#include "app/find/FindRangeTest.h"
#include "app/find/FindTreeOrder.h"
#include "disk/tree/FileMarks.h"
#include "disk/tree/FileNode.h"

#include <utility>

struct FindMarkEngine::Run {
    const FindMarkSettings& criteria;
    FindNameTest nameTest;
    TimeValue now;
    bool backwards;
    bool intoSubfolders;
    // Cleared by a find-first match: every walk and the run stop.
    bool running = true;
    FindOutcome outcome;
};

FindOutcome FindMarkEngine::Find(const FindMarkSettings& criteria, FileNode* root, FileNode* selected)
{
    findResumeNode = nullptr;
    return RunFind(criteria, root, selected, CriteriaDirection);
}

// Previous and Next keep the resume node as the last run left it. No wrap: past the last match a
// run finds nothing, and while the resume node lies outside what the run covers (a later folder
// is selected) every node is passed over, until Find starts afresh or an earlier folder is
// selected.
FindOutcome FindMarkEngine::FindPrevious(const FindMarkSettings& criteria, FileNode* root, FileNode* selected)
{
    return RunFind(criteria, root, selected, Backwards);
}

FindOutcome FindMarkEngine::FindNext(const FindMarkSettings& criteria, FileNode* root, FileNode* selected)
{
    return RunFind(criteria, root, selected, Forwards);
}

FindOutcome FindMarkEngine::RunFind(const FindMarkSettings& criteria, FileNode* root, FileNode* selected,
                                    FindDirection direction)
{
    const bool backwards = direction == Backwards
                           || (direction == CriteriaDirection && criteria.direction == FindMarkSettings::Up);
    const bool intoSubfolders = criteria.scope == FindMarkSettings::EntireDisk
                                || criteria.scope == FindMarkSettings::CurrentFolderAndSubfolders;
    Run run{criteria, FindNameTest(criteria), CurrentTimeValue(), backwards, intoSubfolders, true, {}};
    // Only "From current folder" goes on past the start folder, item after item of the tree.
    FileNode* item = criteria.scope == FindMarkSettings::EntireDisk ? root : selected;
    while (item != nullptr && run.running) {
        FindWalk(run, item);
        if (criteria.scope != FindMarkSettings::FromCurrentFolder)
            break;
        item = backwards ? PreviousFolderItem(item) : NextFolderItem(item);
    }
    FindOutcome& outcome = run.outcome;
    outcome.refreshListChecks = criteria.mode == FindMarkSettings::MarkMatches
                                || criteria.mode == FindMarkSettings::UnmarkMatches;
    if (outcome.matchCount == 0)
        outcome.messages.push_back({QStringLiteral("No items found"), ApplicationBaseName(), UiServices::Ok,
                                    UiServices::Warning});
    return std::move(outcome);
}

// The folder first, then its children first to last (last to first going backwards); subfolders
// are walked the same way, without recursion so that no tree depth can overflow the stack, when
// the scope covers subfolders. Going backwards each folder is still tested before its children,
// so that order is not the exact reverse of the forward one.
void FindMarkEngine::FindWalk(Run& run, FileNode* folder)
{
    ProcessFindNode(run, folder);
    // Each folder being walked, with how many of its children are still to come.
    std::vector<std::pair<FileNode*, size_t>> stack{{folder, folder->children.size()}};
    while (!stack.empty() && run.running) {
        auto& [node, remaining] = stack.back();
        if (remaining == 0) {
            stack.pop_back();
            continue;
        }
        const size_t index = run.backwards ? remaining - 1 : node->children.size() - remaining;
        --remaining;
        FileNode* child = node->children[index];
        if (child == nullptr || (child->isFolder && !run.intoSubfolders))
            continue;
        ProcessFindNode(run, child);
        if (child->isFolder)
            stack.push_back({child, child->children.size()});
    }
}

void FindMarkEngine::ProcessFindNode(Run& run, FileNode* node)
{
    // Everything up to and including the resume node was seen by the run that found it.
    if (findResumeNode != nullptr) {
        if (node == findResumeNode)
            findResumeNode = nullptr;
        return;
    }
    if (!run.nameTest.Matches(*node) || !MatchSizeIdDate(run.criteria, *node, run.now, nodeTimes_))
        return;
    Act(run, node);
    ++run.outcome.matchCount;
}

void FindMarkEngine::Act(Run& run, FileNode* node)
{
    FindOutcome& out = run.outcome;
    if (run.criteria.mode == FindMarkSettings::FindFirst) {
        run.running = false;
        out.found = node;
        out.folderToSelect = node->isFolder ? node : node->parent;
        out.fileToSelect = node->isFolder ? nullptr : node;
        findResumeNode = node;
        return;
    }
    const bool mark = run.criteria.mode == FindMarkSettings::MarkMatches;
    // Through the mark functions only, so the folders' counters move only on a real change.
    out.marksChanged += node->isFolder ? SetSubtreeMarked(node, mark) : (SetFileMarked(node, mark) ? 1 : 0);
    findResumeNode = nullptr;
}

void ShowFindMessages(QWidget* owner, const FindOutcome& outcome)
{
    for (const FindMessage& m : outcome.messages)
        uiServices().messageBox(owner, m.text, m.caption, m.buttons, m.icon);
}
