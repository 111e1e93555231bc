// The drive entries the program lists for one disk image, through its own enumeration: the
// partitions a test scans are found as a user finds them, with their start and size.
#pragma once

#include "disk/partitions/DriveEnumerator.h"
#include "platform/DiskCatalogue.h"

#include <QString>

#include <cstdlib>
#include <string>
#include <vector>

struct ImageEntry {
    QString text;
    PartitionRecord record;
};

inline std::vector<ImageEntry> imageEntries(const std::string& image)
{
    class List : public DriveSink {
    public:
        std::vector<ImageEntry> entries;
        void InsertPartitionItem(const QString& text, const PartitionRecord& record) override
        {
            entries.push_back({text, record});
        }
    } list;
    ::setenv(platform::kDiskImagesVariable, image.c_str(), 1);
    ::setenv(platform::kOpticalImagesVariable, "", 1);
    (void)ScanLogicalDrives(list);
    ::unsetenv(platform::kDiskImagesVariable);
    ::unsetenv(platform::kOpticalImagesVariable);
    return list.entries;
}
