// The depth-first walk over the marked files of a found-file tree that a recovery runs: each
// marked file is handed to a copier, in the children's stored order, and counted. A file that
// fails is reported with its reason and the walk goes on with the next file, for FAT, NTFS and
// RAW alike: one damaged file must not cost the user its healthy siblings.
#pragma once

#include "disk/recovery/CopyOutResult.h"
#include "disk/tree/FileNode.h"

#include <cstdint>
#include <functional>
#include <vector>

// Copies one file out; the walk calls it for every file whose `marked` is 1.
using FileCopier = std::function<CopyOutResult(const FileNode&)>;
// One progress step after a copy; returns false when the progress dialog no longer runs, which
// ends the walk of the current folder (its files not tried are counted as skipped).
using RecoveryStep = std::function<bool()>;

struct RecoveryWalkRules {
    bool stepEachFile = true; // step the progress after each copy
};

// A file that was not recovered (or, for RAW hits, recovered with unreadable units as zeros).
struct RecoveryFailure {
    QString path;   // below the destination
    QString reason; // in a user's words
};

struct RecoveryStats {
    uint64_t recovered = 0;  // files copied in full
    uint64_t failed = 0;     // copies that failed
    uint64_t skipped = 0;    // marked files not tried because the progress was cancelled
    uint64_t bytes = 0;      // bytes written by the copies that succeeded
    std::vector<RecoveryFailure> failures;     // every failed file, in walk order
    std::vector<RecoveryFailure> unreadable;   // RAW hits that held unreadable units

    uint64_t notRecovered() const { return failed + skipped; }
};

// True when any node below `node` (not `node` itself), folder or file, has `marked` 1.
bool IsAnyNodeChecked(const FileNode& node);

// Copies the marked files below `folder`. A folder's own mark does not matter; only files whose
// `marked` is 1 are copied. The walk keeps its own stack, so a deep tree cannot exhaust the
// program's stack.
RecoveryStats RecoverCheckedNodes(const FileNode& folder, const FileCopier& copy, const RecoveryWalkRules& rules,
                                  const RecoveryStep& step);
