// Lists the drive-tree entries: the partitions of each physical disk (master boot record and the
// extended chains), whole-disk volumes and optical drives. A partition's file system is what its
// boot sector says; its type byte counts only where the boot sector is neither FAT, exFAT nor
// NTFS. A disk whose first sector is a volume's boot sector is one whole-disk volume unless its
// slots also hold a plausible partition table.
// Entries reach the interface through a DriveSink, so the main dialog's drive tree and the tests
// consume the same code.
#pragma once

#include "disk/partitions/PartitionRecord.h"
#include "platform/Error.h"

#include <QString>

class DriveSink {
public:
    virtual ~DriveSink() = default;
    virtual void InsertPartitionItem(const QString& text, const PartitionRecord& record) = 0;
    // Called once, right after the first entry of the whole run was inserted.
    virtual void SelectFirstItem() {}
    // Called after the optical drives were added, when the enumeration succeeded.
    virtual void ExpandRoot() {}
    // Something of a disk that could not be listed while the enumeration went on (an extended
    // chain cut short), in words for the user; called as it is found.
    virtual void ReportProblem(const QString& /*message*/) {}
};

inline constexpr int kMaxPhysicalDisks = 32;
inline constexpr int kMaxExtendedRecords = 50;

// Enumerates physical disks 0..31, then the optical drives. Fails with the host's error when
// disk 0 cannot be opened or a master boot record cannot be read; entries inserted before a
// failure stay inserted. An entry whose first sector cannot be read is left out, and an extended
// boot record that cannot be read ends its chain with a ReportProblem; the enumeration goes on.
platform::Result<void> ScanLogicalDrives(DriveSink& sink);
void AddCdromDrives(DriveSink& sink);

// The type-table text and file-system code of a partition type byte; fsCode Unknown and the
// text "System Reserved" for types outside the table. Used for partitions whose boot sector is
// neither FAT, exFAT nor NTFS.
struct PartitionType {
    const char* text;
    int32_t fsCode;
};
PartitionType lookupPartitionType(uint8_t typeByte);
