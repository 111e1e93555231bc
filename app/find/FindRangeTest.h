// The size, identifier and date tests of a find run. Each runs only when its box is ticked; the
// first that fails rejects the node.
#pragma once

#include "app/find/FindMarkSettings.h"
#include "disk/tree/FileNode.h"

// What a tree's FILETIMEs hold. NTFS stores UTC instants. FAT stores the local wall-clock time,
// which the scan keeps as its calendar fields (the list shows them as they are), so those fields
// are read as local time.
enum class NodeTimes { UtcInstants, LocalWallClock };

// A FILETIME in seconds since 1970 (UTC); a zero FILETIME, which no scanner writes for a real
// time, gives 0.
TimeValue FileTimeToTimeValue(FileTime fileTime, NodeTimes times);

// Whether the node passes the ticked tests. `now` is the clock when the test runs.
bool MatchSizeIdDate(const FindMarkSettings& criteria, const FileNode& node, TimeValue now, NodeTimes times);
