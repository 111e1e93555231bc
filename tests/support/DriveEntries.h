// The drive entries the enumeration lists for a set of disk images, as the drive tree shows them,
// with the image variables set for the call and cleared afterwards.
#pragma once

#include "disk/partitions/DriveEnumerator.h"
#include "platform/DiskCatalogue.h"

#include <QString>

#include <cstdlib>
#include <string>
#include <vector>

namespace test_entries {

struct ListedEntry {
    QString text;
    PartitionRecord record;
};

class ListingSink : public DriveSink {
public:
    void InsertPartitionItem(const QString& text, const PartitionRecord& record) override
    {
        entries.push_back({text, record});
    }
    std::vector<ListedEntry> entries;
};

// `disks` and `optical` are ':'-separated image paths.
inline std::vector<ListedEntry> listDriveEntries(const std::string& disks, const std::string& optical = "")
{
    ::setenv(platform::kDiskImagesVariable, disks.c_str(), 1);
    ::setenv(platform::kOpticalImagesVariable, optical.c_str(), 1);
    ListingSink sink;
    (void)ScanLogicalDrives(sink);
    ::unsetenv(platform::kDiskImagesVariable);
    ::unsetenv(platform::kOpticalImagesVariable);
    return sink.entries;
}

} // namespace test_entries
