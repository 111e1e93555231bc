// scan_bench scan ENTRY --mode fast|full [--list FILE]: runs the fast or full scan job on drive
// entry ENTRY (its line number, from 0, in `scan_bench entries`) and prints the records examined,
// the files found and the seconds taken. --list writes one line per found file: its tree path,
// size and id, tab-separated.
#include "bench/ScanBenchVerbs.h"
#include "disk/DriveEnumerator.h"
#include "disk/FileMarks.h"
#include "disk/FileScanJob.h"

#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

namespace {

class CollectingSink : public DriveSink {
public:
    struct Entry {
        QString text;
        PartitionRecord record;
    };
    std::vector<Entry> entries;

    void InsertPartitionItem(const QString& text, const PartitionRecord& r) override { entries.push_back({text, r}); }
};

struct ScanArgs {
    size_t entry = 0;
    std::string mode;
    std::string listFile;
};

std::optional<ScanArgs> parseScanArgs(const std::vector<std::string>& args)
{
    ScanArgs parsed;
    bool haveEntry = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--mode" && i + 1 < args.size()) {
            parsed.mode = args[++i];
        } else if (args[i] == "--list" && i + 1 < args.size()) {
            parsed.listFile = args[++i];
        } else if (!haveEntry) {
            char* end = nullptr;
            parsed.entry = std::strtoull(args[i].c_str(), &end, 10);
            if (end == args[i].c_str() || *end != '\0')
                return std::nullopt;
            haveEntry = true;
        } else {
            return std::nullopt;
        }
    }
    if (!haveEntry || parsed.mode.empty())
        return std::nullopt;
    return parsed;
}

QString treePathOf(const FileNode* node)
{
    QStringList names;
    for (; node->parent != nullptr; node = node->parent)
        names.prepend(node->name);
    names.prepend(QStringLiteral("Deleted Files"));
    return names.join(QLatin1Char('\\'));
}

bool writeList(const std::string& path, FileNode* root)
{
    std::ofstream out(path, std::ios::binary);
    ForEachDescendant(root, [&](FileNode* node) {
        if (!node->isFolder)
            out << treePathOf(node).toStdString() << '\t' << node->size << '\t' << node->id << '\n';
    });
    return static_cast<bool>(out);
}

} // namespace

int runScan(const std::vector<std::string>& args)
{
    auto parsed = parseScanArgs(args);
    if (!parsed || (parsed->mode != "fast" && parsed->mode != "full")) {
        std::fprintf(stderr, "usage: scan_bench scan ENTRY --mode fast|full [--list FILE]\n");
        return 2;
    }
    CollectingSink sink;
    if (auto listed = ScanLogicalDrives(sink); !listed && sink.entries.empty()) {
        std::fprintf(stderr, "Error in ScanLogicalDrives: %s\n", listed.error().describe().c_str());
        return 1;
    }
    if (parsed->entry >= sink.entries.size()) {
        std::fprintf(stderr, "scan_bench: no entry %zu (%zu entries)\n", parsed->entry, sink.entries.size());
        return 1;
    }
    const auto& entry = sink.entries[parsed->entry];
    ScanRequest request;
    request.mode = parsed->mode == "full" ? scan_mode::Full : scan_mode::Fast;
    request.entryText = entry.text;
    request.partition = entry.record;
    request.totalLabel = QStringLiteral("Total files");
    request.deletedLabel = QStringLiteral("Deleted files");

    ScanControl control;
    const auto start = std::chrono::steady_clock::now();
    ScanOutcome outcome = RunFileScan(request, control);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    for (const ScanMessageBox& message : outcome.messages)
        std::fprintf(stderr, "%s: %s\n", message.caption.toUtf8().constData(), message.text.toUtf8().constData());
    std::printf("records: %llu\nfound: %llu\nseconds: %.3f\n", static_cast<unsigned long long>(outcome.recordsSeen),
                static_cast<unsigned long long>(outcome.filesListed), seconds.count());
    if (!parsed->listFile.empty() && !writeList(parsed->listFile, outcome.root.get())) {
        std::fprintf(stderr, "scan_bench: cannot write %s\n", parsed->listFile.c_str());
        return 1;
    }
    return 0;
}
