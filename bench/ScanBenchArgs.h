// The command line shared by the scan and recover verbs of scan_bench, ENTRY --mode MODE
// [--NAME VALUE]... [WORD]..., the drive entry that ENTRY names and the scan request for it.
#pragma once

#include "disk/partitions/PartitionRecord.h"
#include "disk/scan/ScanRequest.h"

#include <QString>

#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ScanBenchArgs {
    size_t entry = 0; // the entry's line number, from 0, in `scan_bench entries`
    std::string mode;
    std::map<std::string, std::string, std::less<>> options; // --NAME → VALUE, for the names a verb takes
    std::vector<std::string> words;                          // the words after ENTRY that are no option

    // The value given for `name` (with its dashes), empty when none was given.
    std::string option(std::string_view name) const;
};

// `--mode` and each of `optionNames` take the word after them as value (the last one given
// counts); an option with nothing after it is a plain word. The first plain word is ENTRY, a
// decimal number; nullopt when there is none or it is not a number.
std::optional<ScanBenchArgs> parseScanBenchArgs(const std::vector<std::string>& args,
                                                std::initializer_list<std::string_view> optionNames);

struct DriveEntry {
    QString text;
    PartitionRecord record;
};

// The drive entry at `index` in the order `scan_bench entries` lists them; nullopt, with the
// reason on stderr, when the drives cannot be listed or there are fewer entries.
std::optional<DriveEntry> findDriveEntry(size_t index);

// The fast or full scan request for `entry`, in the mode the command line names ("full" or fast).
ScanRequest fileScanRequest(const ScanBenchArgs& args, const DriveEntry& entry);
