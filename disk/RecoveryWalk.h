// The depth-first walk over the marked files of a found-file tree that a recovery runs: each
// marked file is handed to a copier, in the children's stored order, and counted. A failed copy
// of a FAT or NTFS file ends the walk of the folder that holds it (its later files and folders
// are skipped); the walk of the folder above goes on.
#pragma once

#include "disk/CopyOutResult.h"
#include "disk/FileNode.h"

#include <cstdint>
#include <functional>
#include <optional>

// Copies one file out; the walk calls it for every file whose `marked` is 1.
using FileCopier = std::function<CopyOutResult(const FileNode&)>;
// One progress step after a copy; returns false when the progress dialog no longer runs, which
// ends the walk of the current folder.
using RecoveryStep = std::function<bool()>;

struct RecoveryWalkRules {
    bool stepEachFile = true;      // FAT and NTFS step the progress after each copy; RAW does not
    bool failureEndsFolder = true; // FAT and NTFS; a failed RAW copy is passed over
};

struct RecoveryStats {
    uint64_t recovered = 0;  // files copied in full
    uint64_t failed = 0;     // copies that failed
    uint64_t skipped = 0;    // marked files not tried because an earlier copy in their folder failed
    uint64_t bytes = 0;      // bytes written by the copies that succeeded
    std::optional<CopyOutResult> firstFailure;

    uint64_t notRecovered() const { return failed + skipped; }
};

// True when any node below `node` (not `node` itself), folder or file, has `marked` 1.
bool IsAnyNodeChecked(const FileNode& node);

// Copies the marked files below `folder`. A folder's own mark does not matter; only files whose
// `marked` is 1 are copied. The walk keeps its own stack, so a deep tree cannot exhaust the
// program's stack.
RecoveryStats RecoverCheckedNodes(const FileNode& folder, const FileCopier& copy, const RecoveryWalkRules& rules,
                                  const RecoveryStep& step);
