// What a recovery reads from: the last scan's mode and file system and the reader it left open.
// Picks the copy-out and the walk rules for that scan, so the Recover command and the benchmark
// driver recover in exactly the same way.
#pragma once

#include "disk/recovery/RecoveryWalk.h"
#include "platform/DestinationFolder.h"

#include <cstdint>
#include <memory>
#include <optional>

class CNTFSDrive;
struct FatVolume;

struct RecoverySource {
    int scanMode = 0;      // 0 fast, 1 full, 2 RAW
    int32_t fsCode = 0;    // of the scanned entry
    std::shared_ptr<CNTFSDrive> ntfsDrive; // open after an NTFS scan
    std::shared_ptr<FatVolume> fatVolume;  // open after a FAT scan
};

struct RecoveryPlan {
    FileCopier copy;
    RecoveryWalkRules rules;
};

// The copier for the source's files, writing below `destination` (which must outlive the plan).
// None when no reader of this scan can copy files: an entry that is neither FAT nor NTFS, a
// reader the scan could not open, or a RAW result.
std::optional<RecoveryPlan> PlanRecovery(const RecoverySource& source, platform::DestinationFolder& destination);
