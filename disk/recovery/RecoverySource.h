// The copy-out of a recovery: the reader ChooseFileReader picks for the last scan's files, with
// the walk rules of that scan, so the Recover command and the benchmark driver recover in exactly
// the same way.
#pragma once

#include "disk/recovery/FoundFileReader.h"
#include "disk/recovery/RecoveryWalk.h"
#include "platform/DestinationFolder.h"

#include <optional>

struct RecoveryPlan {
    FileCopier copy;
    RecoveryWalkRules rules;
};

// The copier for the source's files, writing below `destination` (which must outlive the plan).
// None when the chosen reader is none or the RAW scan's hits, which the signature scan's own
// copier writes (signature/raw/RawHitCopyOut.h).
std::optional<RecoveryPlan> PlanRecovery(const FoundFileSource& source, platform::DestinationFolder& destination);
