// How the path rebuilding reads a parent folder's record: one answer per record number, and the
// rule that says whether a file's parent reference still names that record. The NTFS scans answer
// through the volume reader (NtfsDriveParentLookup); tests answer from a table.
#pragma once

#include "platform/Error.h"

#include <QString>

#include <cstdint>

// A file-name attribute's reference to its parent folder.
struct NtfsFileReference {
    uint64_t record = 0;   // record number (the reference's low 48 bits)
    uint16_t sequence = 0; // the record's sequence number when the reference was written
};

struct NtfsParentFolder {
    QString fileName;         // empty when the record was rejected or holds no folder
    NtfsFileReference parent; // the folder's own parent reference; 0 likewise
    uint16_t sequence = 0;    // the record header's sequence number
    bool inUse = false;       // the record header's in-use flag
};

// Whether `reference` still names the folder record `folder` describes. NTFS raises a record's
// sequence number when it frees the record (from 0xFFFF on to 1, never to 0), so a deleted
// folder's record is one ahead of the references its deleted files kept, and a record reused by
// something new is in use again with a number no old reference carries. Every parent lookup of the
// scans goes through this rule, and whatever must agree with the scans' folders uses it too.
inline bool NtfsParentMatches(const NtfsFileReference& reference, const NtfsParentFolder& folder)
{
    if (folder.sequence == reference.sequence)
        return true;
    const uint16_t afterFree = reference.sequence == 0xFFFF ? 1 : static_cast<uint16_t>(reference.sequence + 1);
    return !folder.inUse && folder.sequence == afterFree;
}

// Whether `folder`, read from record `recordNumber`, is the volume's root folder: a folder in use,
// named ".", that names itself as its parent. The name alone proves nothing (a deleted folder whose
// name was damaged can carry it). The path rebuilding ends a chain here, and the copy-out's check
// of a file the scan placed at the top of its volume asks the same.
inline bool NtfsIsRootFolder(uint64_t recordNumber, const NtfsParentFolder& folder)
{
    return folder.inUse && folder.parent.record == recordNumber && folder.fileName == QLatin1String(".");
}

class NtfsParentLookup {
public:
    virtual ~NtfsParentLookup() = default;
    // Describes record `recordNumber` as a folder. A rejected record (87) or a record that is no
    // folder is an empty answer, not an error; an error (a failed read) ends the scan.
    virtual platform::Result<NtfsParentFolder> describeFolder(uint64_t recordNumber) = 0;
};
