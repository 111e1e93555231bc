// How the path rebuilding reads a parent folder's record: one answer per record number. The NTFS
// scan answers through the volume reader; tests answer from a table.
#pragma once

#include "platform/Error.h"

#include <QString>

#include <cstdint>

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
