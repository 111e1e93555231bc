// How the NTFS scans read a parent folder's record by its number, and how anything that must agree
// with the folders they showed (the copy-out's check, say) reads it after the scan.
#pragma once

#include "disk/ntfs/CNTFSDrive.h"
#include "disk/ntfs/NtfsParentLookup.h"

class NtfsDriveParentLookup : public NtfsParentLookup {
public:
    // The drive as the scan left it, or as a full scan sets it up before its sweep (its one run
    // in mftRuns): the lookup reads the drive's state as it is at each call.
    explicit NtfsDriveParentLookup(CNTFSDrive& drive) : drive_(drive) {}

    // Record N through the table's own runs (on a fragmented table only they find it), also in a
    // full scan, whose sweep counts blocks instead. In a full scan, a number beyond those runs (a
    // folder of a table that a quick re-format replaced, or any folder when record 0 could not be
    // loaded) is read by its block index from the table's first cluster, as the sweep read the
    // file itself. The answer describes the record as a folder: its name, its own parent
    // reference, its sequence number and in-use flag; whether a reference still names it is
    // NtfsParentMatches' to say.
    platform::Result<NtfsParentFolder> describeFolder(uint64_t recordNumber) override;

private:
    platform::Result<MftRecordBytes> readRecord(uint64_t recordNumber) const;

    CNTFSDrive& drive_;
};
