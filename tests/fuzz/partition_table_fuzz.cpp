// Fuzz target for partition enumeration: the input is disk 0 of the catalogue, read through its
// master boot record and extended chain; the entries are then described like the drive tree does.
#include "tests/fuzz/FuzzImage.h"
#include "disk/partitions/DriveEnumerator.h"

#include <cstdlib>

namespace {

class CountingSink : public DriveSink {
public:
    void InsertPartitionItem(const QString& text, const PartitionRecord& record) override
    {
        ++entries;
        if (text.isEmpty() || record.devicePath.empty())
            __builtin_trap();
    }
    int entries = 0;
};

const fuzz::FuzzImage& image()
{
    static const fuzz::FuzzImage disk("partition_table_fuzz");
    static const bool catalogued = [] {
        setenv("QORVANE_DISK_IMAGES", disk.path().c_str(), 1);
        setenv("QORVANE_OPTICAL_IMAGES", "", 1);
        return true;
    }();
    (void)catalogued;
    return disk;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!image().store(data, size))
        return 0;
    CountingSink sink;
    (void)ScanLogicalDrives(sink);
    // Four primary slots and the slots of the extended records the chain may follow: a looping or
    // endless chain must not list more.
    if (sink.entries > 4 + 4 * kMaxExtendedRecords)
        __builtin_trap();
    return 0;
}
