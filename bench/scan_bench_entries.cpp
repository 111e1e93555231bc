// scan_bench entries: one line per drive entry, tab-separated: its name as the drive tree shows it,
// fsCode, diskNumber, startSector, sectorCount. What could not be listed goes to stderr.
#include "bench/ScanBenchVerbs.h"
#include "disk/partitions/DriveEnumerator.h"

#include <cstdio>

namespace {

class PrintingSink : public DriveSink {
public:
    void InsertPartitionItem(const QString& text, const PartitionRecord& r) override
    {
        std::printf("%s\t%d\t%d\t%llu\t%llu\n", text.toUtf8().constData(), r.fsCode, r.diskNumber,
                    static_cast<unsigned long long>(r.startSector), static_cast<unsigned long long>(r.sectorCount));
    }
    void ReportProblem(const QString& message) override { std::fprintf(stderr, "%s\n", message.toUtf8().constData()); }
};

} // namespace

int runEntries(const std::vector<std::string>&)
{
    PrintingSink sink;
    auto result = ScanLogicalDrives(sink);
    if (!result) {
        std::fprintf(stderr, "Error in ScanLogicalDrives: %s\n", result.error().describe().c_str());
        return 1;
    }
    return 0;
}
