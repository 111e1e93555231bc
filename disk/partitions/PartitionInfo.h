// The text of the details panel for one drive-tree entry: volume identity, partition place and
// number, the host's object name and, for NTFS, the volume and MFT figures. The volume is read
// read-only through the entry's device reference.
#pragma once

#include "disk/partitions/PartitionRecord.h"
#include "platform/Error.h"

#include <QString>

#include <cstdint>

// Divides by 1024 while the value is greater than 1024, at most three times; returns how often
// it divided, the index of the unit word.
int ScaleByteCount(int64_t& value);
// "B", "KB", "MB" or "GB" for ScaleByteCount's index.
QString ByteUnitWord(int unitIndex);

// The whole panel text. Each block whose source cannot be read is left out, as a failed query
// would leave it; fails only when the device cannot be opened at all (the panel stays empty).
platform::Result<QString> DescribePartition(const PartitionRecord& record);
