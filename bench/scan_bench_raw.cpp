// scan_bench scan ENTRY --mode raw [--types NAME,...] [--list FILE] and
// scan_bench recover ENTRY --mode raw DIR: the RAW scan job on a drive entry (the line number of
// `scan_bench entries`), without widgets.
#include "bench/ScanBenchVerbs.h"
#include "disk/DriveEnumerator.h"
#include "signature/RawScanJob.h"

#include <QDir>

#include <chrono>
#include <cstdio>
#include <optional>
#include <sstream>

namespace {

class EntrySink : public DriveSink {
public:
    void InsertPartitionItem(const QString& text, const PartitionRecord& record) override
    {
        entries.push_back({text, record});
    }
    std::vector<std::pair<QString, PartitionRecord>> entries;
};

struct RawArgs {
    size_t entry = 0;
    std::string types;
    std::string listFile;
    std::string positional; // recover: the destination folder
};

std::optional<RawArgs> parse(const std::vector<std::string>& args)
{
    RawArgs parsed;
    bool haveEntry = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--mode" && hasValue)
            ++i;
        else if (a == "--types" && hasValue)
            parsed.types = args[++i];
        else if (a == "--list" && hasValue)
            parsed.listFile = args[++i];
        else if (!haveEntry) {
            parsed.entry = std::stoul(a);
            haveEntry = true;
        } else
            parsed.positional = a;
    }
    if (!haveEntry)
        return std::nullopt;
    return parsed;
}

// Enables only the named types (every entry of each name); all 200 when the list is empty.
bool chooseTypes(SignatureTable& table, const std::string& list)
{
    if (list.empty())
        return true;
    EnabledSet chosen;
    std::istringstream names(list);
    std::string name;
    while (std::getline(names, name, ',')) {
        auto indices = table.indicesNamed(name.c_str());
        if (indices.empty()) {
            std::fprintf(stderr, "scan_bench: unknown type %s\n", name.c_str());
            return false;
        }
        for (uint32_t i : indices)
            chosen.set(i);
    }
    table.setEnabledSet(chosen);
    return true;
}

struct RawRun {
    RawScanOutcome outcome;
    double seconds = 0;
};

std::optional<RawRun> scanEntry(const RawArgs& args)
{
    EntrySink sink;
    if (auto listed = ScanLogicalDrives(sink); !listed && sink.entries.empty()) {
        std::fprintf(stderr, "Error in ScanLogicalDrives: %s\n", listed.error().describe().c_str());
        return std::nullopt;
    }
    if (args.entry >= sink.entries.size()) {
        std::fprintf(stderr, "scan_bench: no entry %zu\n", args.entry);
        return std::nullopt;
    }
    SignatureTable table;
    if (!chooseTypes(table, args.types))
        return std::nullopt;
    RawScanRequest request;
    request.entryText = sink.entries[args.entry].first;
    request.record = sink.entries[args.entry].second;
    ScanControl control;
    const auto start = std::chrono::steady_clock::now();
    RawRun run{RunRawScan(request, table, control), 0};
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const ScanMessage& m : run.outcome.messages)
        std::fprintf(stderr, "%s: %s\n", m.caption.toUtf8().constData(), m.text.toUtf8().constData());
    return run;
}

} // namespace

bool isRawMode(const std::vector<std::string>& args)
{
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--mode" && args[i + 1] == "raw")
            return true;
    return false;
}

int runRawScan(const std::vector<std::string>& args)
{
    auto parsed = parse(args);
    if (!parsed) {
        std::fprintf(stderr, "usage: scan_bench scan ENTRY --mode raw [--types NAME,...] [--list FILE]\n");
        return 2;
    }
    auto run = scanEntry(*parsed);
    if (!run)
        return 1;
    const FileNode& root = *run->outcome.root;
    std::printf("records: %llu\nfound: %zu\nseconds: %.3f\n",
                static_cast<unsigned long long>(run->outcome.totalFiles), root.children.size(), run->seconds);
    if (!parsed->listFile.empty()) {
        FILE* list = std::fopen(parsed->listFile.c_str(), "w");
        if (!list) {
            std::perror(parsed->listFile.c_str());
            return 1;
        }
        for (const FileNode* node : root.children)
            std::fprintf(list, "%s\t%llu\t%llu\n", node->treePath().toUtf8().constData(),
                         static_cast<unsigned long long>(node->size), static_cast<unsigned long long>(node->id));
        std::fclose(list);
    }
    return 0;
}

int runRawRecover(const std::vector<std::string>& args)
{
    auto parsed = parse(args);
    if (!parsed || parsed->positional.empty()) {
        std::fprintf(stderr, "usage: scan_bench recover ENTRY --mode raw DIR\n");
        return 2;
    }
    auto run = scanEntry(*parsed);
    if (!run)
        return 1;
    const QDir destination(QString::fromStdString(parsed->positional));
    int failures = 0;
    for (const FileNode* node : run->outcome.root->children) {
        auto saved = run->outcome.session->SaveHit(destination.filePath(node->name), node->id);
        if (!saved) {
            ++failures;
            std::fprintf(stderr, "%s: %s\n", node->name.toUtf8().constData(),
                         saved.error().messageText().toUtf8().constData());
        }
    }
    std::printf("recovered: %zu\nfailed: %d\n", run->outcome.root->children.size() - size_t(failures), failures);
    return failures == 0 ? 0 : 1;
}
