// The find and mark engine: runs, walks, the test of one node and its action.
#include "app/FindMarkEngine.h"

#include "app/FindNameTest.h"
#include "app/FindProfile.h"
#include "app/FindRangeTest.h"
#include "app/FindTreeOrder.h"
#include "disk/FileMarks.h"
#include "disk/FileNode.h"

#include <utility>

struct FindMarkEngine::Run {
    const FindMarkSettings& criteria;
    FindNameTest nameTest;
    TimeValue now;
    FindOutcome outcome;
};

FindMarkEngine::FindMarkEngine() : clock_(CurrentTimeValue) {}

FindOutcome FindMarkEngine::Find(const FindMarkSettings& criteria, FileNode* root, FileNode* selected)
{
    findResumeNode = nullptr;
    findDirection = CriteriaDirection;
    FindOutcome outcome = RunFind(criteria, root, selected);
    if (outcome.matchCount == 0)
        outcome.messages.push_back({QStringLiteral("No items found"), FindMessageCaption(), UiServices::Ok,
                                    UiServices::Warning});
    return outcome;
}

FindOutcome FindMarkEngine::FindPrevious(const FindMarkSettings& criteria, FileNode* root, FileNode* selected)
{
    return Continue(criteria, root, selected, Backwards);
}

FindOutcome FindMarkEngine::FindNext(const FindMarkSettings& criteria, FileNode* root, FileNode* selected)
{
    return Continue(criteria, root, selected, Forwards);
}

// No wrap: past the last match a run finds nothing, and while the resume node lies outside what
// the run covers (a later folder is selected) every node is passed over, until Find starts afresh
// or an earlier folder is selected.
FindOutcome FindMarkEngine::Continue(const FindMarkSettings& criteria, FileNode* root, FileNode* selected,
                                     int direction)
{
    findDirection = direction;
    FindOutcome outcome = RunFind(criteria, root, selected);
    if (outcome.matchCount == 0)
        outcome.messages.push_back({QStringLiteral("No items found"), FindMessageCaption(), UiServices::Ok,
                                    UiServices::Warning});
    return outcome;
}

FindOutcome FindMarkEngine::RunFind(const FindMarkSettings& criteria, FileNode* root, FileNode* selected)
{
    return RunFrom(criteria, criteria.scope == FindMarkSettings::EntireDisk ? root : selected);
}

bool FindMarkEngine::GoesBackwards(const FindMarkSettings& criteria) const
{
    return findDirection == Backwards
           || (findDirection == CriteriaDirection && criteria.direction == FindMarkSettings::Up);
}

FindOutcome FindMarkEngine::RunFrom(const FindMarkSettings& criteria, FileNode* start)
{
    findRunning = true;
    findMatchCount = 0;
    Run run{criteria, FindNameTest(criteria), clock_(), {}};
    const bool backwards = GoesBackwards(criteria);
    // Only "From current folder" goes on past the start folder, item after item of the tree.
    for (FileNode* item = start; item != nullptr && findRunning;) {
        if (backwards) {
            FindBackward(run, item);
            item = PreviousFolderItem(item);
        } else {
            FindForward(run, item);
            item = NextFolderItem(item);
        }
        if (criteria.scope != FindMarkSettings::FromCurrentFolder)
            break;
    }
    run.outcome.matchCount = findMatchCount;
    run.outcome.refreshListChecks = criteria.mode == FindMarkSettings::MarkMatches
                                    || criteria.mode == FindMarkSettings::UnmarkMatches;
    return std::move(run.outcome);
}

// The folder first, then its children in order; subfolders are walked the same way (without
// recursion, so no tree depth can overflow the stack) when the scope covers subfolders.
void FindMarkEngine::FindForward(Run& run, FileNode* folder)
{
    if (!findRunning)
        return;
    ProcessFindNode(run, folder);
    const bool intoSubfolders = run.criteria.scope == FindMarkSettings::EntireDisk
                                || run.criteria.scope == FindMarkSettings::CurrentFolderAndSubfolders;
    std::vector<std::pair<FileNode*, size_t>> stack{{folder, 0}};
    while (!stack.empty() && findRunning) {
        auto& [node, next] = stack.back();
        if (next >= node->children.size()) {
            stack.pop_back();
            continue;
        }
        FileNode* child = node->children[next++];
        if (child == nullptr || (child->isFolder && !intoSubfolders))
            continue;
        ProcessFindNode(run, child);
        if (child->isFolder)
            stack.push_back({child, 0});
    }
}

// As the forward walk with the children last to first; each folder is still tested before its
// children, so this is not the exact reverse of the forward order.
void FindMarkEngine::FindBackward(Run& run, FileNode* folder)
{
    if (!findRunning)
        return;
    ProcessFindNode(run, folder);
    const bool intoSubfolders = run.criteria.scope == FindMarkSettings::EntireDisk
                                || run.criteria.scope == FindMarkSettings::CurrentFolderAndSubfolders;
    std::vector<std::pair<FileNode*, size_t>> stack{{folder, folder->children.size()}};
    while (!stack.empty() && findRunning) {
        auto& [node, remaining] = stack.back();
        if (remaining == 0) {
            stack.pop_back();
            continue;
        }
        FileNode* child = node->children[--remaining];
        if (child == nullptr || (child->isFolder && !intoSubfolders))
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
    ++findMatchCount;
}

void FindMarkEngine::Act(Run& run, FileNode* node)
{
    FindOutcome& out = run.outcome;
    if (run.criteria.mode == FindMarkSettings::FindFirst) {
        findRunning = false;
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

QString FindMessageCaption() { return ApplicationBaseName(); }

void ShowFindMessages(QWidget* owner, const FindOutcome& outcome)
{
    for (const FindMessage& m : outcome.messages)
        uiServices().messageBox(owner, m.text, m.caption, m.buttons, m.icon);
}
