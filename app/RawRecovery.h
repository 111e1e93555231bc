// The copy-out of one RAW hit during a recovery: the hit's bytes written into the destination
// folder under its node name ("3.jpeg"), never over an existing file.
#pragma once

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
