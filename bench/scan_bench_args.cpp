// The scan and recover verbs' command line, drive-entry lookup and scan request.
#include "bench/ScanBenchArgs.h"

#include "disk/partitions/DriveEnumerator.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Keeps the entries in the order ScanLogicalDrives reports them, so an index picks the same entry
// that `scan_bench entries` prints on that line.
class EntryList : public DriveSink {
public:
    std::vector<DriveEntry> entries;

    void InsertPartitionItem(const QString& text, const PartitionRecord& r) override { entries.push_back({text, r}); }
};

// Accepts a word only if strtoull reads it to its last character. "12" gives 12, while "" and "3x"
// give nothing.
std::optional<size_t> parseEntry(const std::string& word)
{
    char* end = nullptr;
    const unsigned long long entry = std::strtoull(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0')
        return std::nullopt;
    return static_cast<size_t>(entry);
}

} // namespace

// An absent option and an option given an empty value both return an empty string.
std::string ScanBenchArgs::option(std::string_view name) const
{
    const auto found = options.find(name);
    return found == options.end() ? std::string() : found->second;
}

// "--mode" and the listed option names each take the next word as their value. If given twice, the
// later value wins. A flag with no word after it is kept as a plain word. The first plain word is
// the entry number and the rest become `words`, so {"2", "--mode", "raw", "out"} gives entry 2,
// mode "raw" and words {"out"}.
std::optional<ScanBenchArgs> parseScanBenchArgs(const std::vector<std::string>& args,
                                                std::initializer_list<std::string_view> optionNames)
{
    ScanBenchArgs parsed;
    std::vector<std::string> plain;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const bool hasValue = i + 1 < args.size();
        if (word == "--mode" && hasValue)
            parsed.mode = args[++i];
        else if (hasValue && std::ranges::find(optionNames, word) != optionNames.end())
            parsed.options[word] = args[++i];
        else
            plain.push_back(word);
    }
    if (plain.empty())
        return std::nullopt;
    const auto entry = parseEntry(plain.front());
    if (!entry)
        return std::nullopt;
    parsed.entry = *entry;
    parsed.words.assign(plain.begin() + 1, plain.end());
    return parsed;
}

std::optional<DriveEntry> findDriveEntry(size_t index)
{
    EntryList list;
    // A listing error is fatal only when no entry was collected. A partial list is still used.
    if (auto listed = ScanLogicalDrives(list); !listed && list.entries.empty()) {
        std::fprintf(stderr, "Error in ScanLogicalDrives: %s\n", listed.error().describe().c_str());
        return std::nullopt;
    }
    if (index >= list.entries.size()) {
        std::fprintf(stderr, "scan_bench: no entry %zu (%zu entries)\n", index, list.entries.size());
        return std::nullopt;
    }
    return list.entries[index];
}

ScanRequest fileScanRequest(const ScanBenchArgs& args, const DriveEntry& entry)
{
    ScanRequest request;
    // Any mode other than "full" gives a fast scan, including an empty one and "raw".
    request.mode = args.mode == "full" ? scan_mode::Full : scan_mode::Fast;
    request.entryText = entry.text;
    request.partition = entry.record;
    request.totalLabel = QStringLiteral("Total files");
    request.deletedLabel = QStringLiteral("Deleted files");
    // The program path is read from the /proc/self/exe link.
    request.programPath = QFile::symLinkTarget(QStringLiteral("/proc/self/exe")); // no application object here
    return request;
}
