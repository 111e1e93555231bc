// The copy-out of one RAW hit during a recovery: the hit's bytes written into the destination
// folder under its node name ("3.jpeg"), never over an existing file.
#pragma once

#include "disk/RecoveryWalk.h"
#include "signature/RawScanSession.h"

#include <QString>

#include <cstdint>
#include <expected>

class CSignatureScanner;
class FileNode;

// Writes the hit that `node` stands for (its id is the hit's index in the scanner's last RAW
// scan) to destinationFolder/name. Returns the bytes written. An existing file is refused and
// left alone (RawCopyError::Create, whose text is "Error creating file to recovery"); a read or
// write failure removes the partial file. A failed hit does not stop a recovery: the walk goes on.
std::expected<uint64_t, RawCopyError> RecoverRawFile(const FileNode& node, const QString& destinationFolder,
                                                     const CSignatureScanner& scanner);

// The recovery walk's copier for a RAW result: each marked hit through RecoverRawFile, a failure
// reported with its own text ("Error creating file to recovery" for a refused file).
FileCopier RawHitCopier(const QString& destinationFolder, const CSignatureScanner& scanner);
// A failed hit is passed over and the walk goes on; each hit steps the progress, so that Cancel
// can end a recovery of many hits.
inline constexpr RecoveryWalkRules kRawRecoveryRules{true, false};
