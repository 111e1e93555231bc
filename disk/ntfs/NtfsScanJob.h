// The NTFS path of the fast and full scans: opens the volume, sweeps the master file table's
// records (fast; a sparse run of the table holds none) or every record-sized block from its first
// cluster to the end of the volume (full, also when the table's runs cannot be loaded), and
// places each deleted file with data under its rebuilt folder path.
#pragma once

#include "disk/ntfs/DataRun.h"
#include "disk/scan/ScanControl.h"
#include "disk/scan/ScanOutcome.h"
#include "disk/scan/ScanRequest.h"
#include "disk/scan/ScanTreeBuilder.h"
#include "platform/Device.h"

#include <cstdint>
#include <string>

// The sweep reads 100 clusters at once, but never more than 4 MiB: the cluster size comes from
// the boot sector, and a crafted one must not make the scan ask for gigabytes.
inline constexpr uint64_t kSweepChunkClusters = 100;
inline constexpr uint64_t kSweepChunkLimitBytes = 4 * 1024 * 1024;
uint64_t SweepChunkBytes(uint32_t clusterBytes);

// The full scan's one run: from the master file table's first cluster (the boot sector's, so that
// it needs nothing from the table itself) to the volume's end (`volumeBytes` from its start, the
// drive's volumeBytes: records past it belong to no part of this volume). A table that starts
// beyond the end gives an empty run.
DataRun FullScanRun(uint64_t mftFirstCluster, uint64_t volumeBytes, uint32_t clusterBytes);
// The records a sweep over `runs` examines: each run's whole slices of recordBytes.
uint64_t SweepRecordCount(const DataRunList& runs, uint32_t recordBytes);

// Said when the table's record 0 cannot be read or used (`error` gives the reason): the fast scan
// ends there; the full scan goes on by the records' places (`mode` says which one it was).
ScanMessageBox TableNotLoadedMessage(const platform::Error& error, int mode);
// Said by the fast scan when the table's runs end before its data size (`gap` says why): it read
// `recordsRead` of the `recordsClaimed` records the table holds.
ScanMessageBox TableIncompleteMessage(const std::string& gap, uint64_t recordsRead, uint64_t recordsClaimed);

void ScanNtfsVolume(const ScanRequest& request, platform::DevicePtr device, ScanTreeBuilder& tree,
                    const ScanControl& control, ScanOutcome& outcome);
