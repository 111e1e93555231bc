// The copy-out of RAW hits during a recovery: each hit's bytes written into the destination
// folder under its node name ("3.jpeg"), never over an existing file. The Recover command and the
// benchmark driver recover hits through this copier and the recovery walk alike.
#pragma once

#include "disk/recovery/RecoveryWalk.h"
#include "signature/raw/RawScanSession.h"

#include <QString>

#include <cstdint>
#include <expected>
#include <memory>

class FileNode;

// Writes the hit that `node` stands for (its id is the hit's index in the session) to
// destinationFolder/name. An existing file is refused and left alone (RawCopyError::Create);
// unreadable units are written as zeros and counted. `progress` is told the bytes as they are
// written.
std::expected<RawSaved, RawCopyError> RecoverRawFile(const FileNode& node, const QString& destinationFolder,
                                                     const RawScanSession& session,
                                                     const platform::WriteProgress& progress = {});

// The recovery walk's copier for a RAW result; the session must outlive the copier. A failed hit
// is reported with its reason ("already exists") and the walk goes on.
FileCopier RawHitCopier(const QString& destinationFolder, std::shared_ptr<const RawScanSession> session,
                        platform::WriteProgress progress = {});
// Each hit steps the progress, so that Cancel can end a recovery of many hits.
inline constexpr RecoveryWalkRules kRawRecoveryRules{true};
