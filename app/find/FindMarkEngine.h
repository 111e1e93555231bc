// The find and mark engine behind the main dialog's Find, Previous and Next commands. It walks
// the found-file tree without touching a widget and returns what the views and message boxes
// must show; the main dialog applies that outcome.
//
// Use from the main dialog (main thread, never while a scan runs):
//   Find:     if (EditFindSettings(this, findSettings))
//                 apply(findEngine.Find(findSettings, root, selectedFolder));
//   Previous: apply(findEngine.FindPrevious(findSettings, root, selectedFolder));
//   Next:     apply(findEngine.FindNext(findSettings, root, selectedFolder));
//   When the result tree is replaced or freed: findEngine.ResultTreeReplaced().
// where apply() clears the list selection and selects outcome.folderToSelect in the tree (which
// fills the list) and outcome.fileToSelect in the list when set, repaints the check boxes when
// outcome.marksChanged, and shows outcome.messages in order (ShowFindMessages does that).
#pragma once

#include "app/find/FindMarkSettings.h"
#include "app/find/FindRangeTest.h"
#include "app/mainwindow/UiServices.h"

#include <cstdint>
#include <vector>

class FileNode;
class FindNameTest;
class QWidget;

struct FindMessage {
    QString text;
    QString caption;
    UiServices::Buttons buttons = UiServices::Ok;
    UiServices::Icon icon = UiServices::NoIcon;
};

struct FindOutcome {
    int matchCount = 0;
    // Find-first match: the node found. The tree selects folderToSelect (the node itself when
    // it is a folder, else its parent folder) after the list selection is cleared; the list then
    // selects fileToSelect (null when a folder was found).
    FileNode* found = nullptr;
    FileNode* folderToSelect = nullptr;
    FileNode* fileToSelect = nullptr;
    // Mark or unmark run: the list's check boxes must be repainted from the nodes.
    bool refreshListChecks = false;
    uint64_t marksChanged = 0;
    std::vector<FindMessage> messages;
};

class FindMarkEngine {
public:
    // The Find command after its dialog was confirmed: starts afresh in the criteria's direction.
    FindOutcome Find(const FindMarkSettings& criteria, FileNode* root, FileNode* selected);
    // Previous and Next: go on from the last match, backwards or forwards, with the last
    // confirmed criteria. They do not wrap around: past the last match they find nothing.
    FindOutcome FindPrevious(const FindMarkSettings& criteria, FileNode* root, FileNode* selected);
    FindOutcome FindNext(const FindMarkSettings& criteria, FileNode* root, FileNode* selected);
    // Forgets the resume node; call whenever the result tree is replaced or freed.
    void ResultTreeReplaced() { findResumeNode = nullptr; }

    // How the date tests read the times of the tree searched: local wall-clock for a FAT scan.
    void SetNodeTimes(NodeTimes times) { nodeTimes_ = times; }

private:
    enum FindDirection { CriteriaDirection, Forwards, Backwards };
    struct Run;
    FindOutcome RunFind(const FindMarkSettings& criteria, FileNode* root, FileNode* selected,
                        FindDirection direction);
    void FindWalk(Run& run, FileNode* folder);
    void ProcessFindNode(Run& run, FileNode* node);
    void Act(Run& run, FileNode* node);

    // The only state kept between runs. Only ever compared with nodes of the walk, never
    // followed, so a stale one does no harm.
    FileNode* findResumeNode = nullptr;
    NodeTimes nodeTimes_ = NodeTimes::UtcInstants;
};

// Shows the outcome's messages, in order, through the interface seam.
void ShowFindMessages(QWidget* owner, const FindOutcome& outcome);
