// How the path rebuilding reads a parent folder's record: one answer per record number. The NTFS
// scan answers through the volume reader (and the copy-out asks the same way, to check a folder
// is still the one the scan saw); tests answer from a table.
#pragma once

#include "platform/Error.h"

#include <QString>

#include <cstdint>
#include <memory>

struct NtfsParentFolder {
    QString fileName;          // empty when the record was rejected or holds no folder
    uint64_t parentRecord = 0; // 0 likewise
};

class NtfsParentLookup {
public:
    virtual ~NtfsParentLookup() = default;
    // Describes record `recordNumber` as a folder. A rejected record (87) or a record that is no
    // folder is an empty answer, not an error; an error (a failed read) ends the scan.
    virtual platform::Result<NtfsParentFolder> describeFolder(uint64_t recordNumber) = 0;
};

class CNTFSDrive;

// The lookup the fast and full scans use, for a drive as a scan left it: by record number through
// the table's own runs and, after a full scan, a parent beyond them by its block from the table's
// first cluster. The drive must outlive the lookup.
std::unique_ptr<NtfsParentLookup> ScanParentLookup(CNTFSDrive& drive);
