// One entry of an NTFS data-run list: where a stretch of a stream lies on the volume.
#pragma once

#include <cstdint>
#include <vector>

struct DataRun {
    int64_t lcn = 0;     // volume cluster of the run's first cluster (cluster 0 is the boot sector)
    uint64_t length = 0; // bytes: cluster count times the cluster size
    bool sparse = false; // no clusters on disk: the run reads as zeros (its lcn is meaningless)

    bool operator==(const DataRun&) const = default;
};

using DataRunList = std::vector<DataRun>; // in file order
