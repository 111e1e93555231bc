// The recovery walk: every marked file tried once, every failure kept with its reason.
#include "disk/recovery/RecoveryWalk.h"

#include <utility>
#include <vector>

namespace {

// One open folder on the walk's stack and the index of its next child to visit.
struct Frame {
    const FileNode* folder;
    size_t next;
};

// Marked files among the children of `folder` from `from` on, at any depth.
uint64_t markedFilesFrom(const FileNode& folder, size_t from)
{
    uint64_t count = 0;
    std::vector<const FileNode*> pending;
    // Only the children from `from` on are seeded, so files the walk already reached are not
    // counted; folders among them are counted in full.
    for (size_t i = from; i < folder.children.size(); ++i)
        pending.push_back(folder.children[i]);
    while (!pending.empty()) {
        const FileNode* node = pending.back();
        pending.pop_back();
        if (node == nullptr)
            continue;
        if (node->isFolder) {
            for (const FileNode* child : node->children)
                pending.push_back(child);
        } else if (node->marked == 1) {
            ++count;
        }
    }
    return count;
}

} // namespace

bool IsAnyNodeChecked(const FileNode& node)
{
    std::vector<const FileNode*> pending(node.children.begin(), node.children.end());
    while (!pending.empty()) {
        const FileNode* n = pending.back();
        pending.pop_back();
        if (n == nullptr)
            continue;
        if (n->marked == 1)
            return true;
        // Folders are tested like files here, so a marked folder answers true even with no marked
        // file below it.
        pending.insert(pending.end(), n->children.begin(), n->children.end());
    }
    return false;
}

RecoveryStats RecoverCheckedNodes(const FileNode& folder, const FileCopier& copy, const RecoveryWalkRules& rules,
                                  const RecoveryStep& step)
{
    RecoveryStats stats;
    std::vector<Frame> stack{{&folder, 0}};
    while (!stack.empty()) {
        // The reference is taken afresh each turn because push_back below may move the stack's
        // frames.
        Frame& frame = stack.back();
        if (frame.next >= frame.folder->children.size()) {
            stack.pop_back();
            continue;
        }
        // next advances before the child is handled, so a cancel after this copy counts only the
        // later children as skipped.
        const FileNode* child = frame.folder->children[frame.next++];
        if (child == nullptr)
            continue;
        if (child->isFolder) {
            stack.push_back({child, 0});
            continue;
        }
        if (child->marked != 1)
            continue;

        CopyOutResult result = copy(*child);
        if (result.ok) {
            ++stats.recovered;
            stats.bytes += result.bytesWritten;
            // A copy that succeeded with unreadable units counts as recovered and is also listed
            // under unreadable.
            if (result.unreadableUnits > 0)
                stats.unreadable.push_back(
                    {result.path, QStringLiteral("%1 unreadable units written as zeros").arg(result.unreadableUnits)});
        } else {
            ++stats.failed;
            stats.failures.push_back({result.path, result.reason});
        }
        // The walk goes on when steps are off, when no step was given, or when the step returns
        // true; the step runs only after a copy attempt.
        const bool running = !rules.stepEachFile || !step || step();
        if (!running) {
            stats.skipped += markedFilesFrom(*frame.folder, frame.next);
            // Only the current folder's frame is dropped; the walk resumes with the enclosing
            // folder's next child.
            stack.pop_back();
        }
    }
    return stats;
}
