// scan_bench scan ENTRY --mode raw [--types NAME,...] [--list FILE] and
// scan_bench recover ENTRY --mode raw [--types NAME,...] DIR: the RAW scan job on a drive entry
// (the line number of `scan_bench entries`), without widgets.
#include "bench/ScanBenchArgs.h"
#include "bench/ScanBenchVerbs.h"
#include "disk/tree/FileMarks.h"
#include "signature/raw/RawHitCopyOut.h"
#include "signature/raw/RawScanJob.h"

#include <QDir>

#include <chrono>
#include <cstdio>
#include <optional>
#include <sstream>

namespace {

// Enables only the named types (every entry of each name); all 200 when the list is empty.
bool chooseTypes(SignatureTable& table, const std::string& list)
{
    // An empty list returns before anything is set, so the table keeps the enabled set it was
    // built with.
    if (list.empty())
        return true;
    // The chosen set starts empty and gathers the union of every name's indices, so naming a type
    // twice sets the same bits again and changes nothing.
    EnabledSet chosen;
    std::istringstream names(list);
    std::string name;
    while (std::getline(names, name, ',')) {
        auto indices = table.indicesNamed(name.c_str());
        // One unknown name ends the whole choice before setEnabledSet runs, so "jpg,nope" leaves
        // the table as built and the caller gives up.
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

// The outcome of one RAW scan together with the wall time of the RunRawScan call alone.
struct RawRun {
    RawScanOutcome outcome;
    double seconds = 0;
};

// Returns nullopt when the entry number matches no drive entry or a type name is unknown; both
// callers turn that into exit code 1.
std::optional<RawRun> scanEntry(const ScanBenchArgs& args)
{
    const auto entry = findDriveEntry(args.entry);
    if (!entry)
        return std::nullopt;
    SignatureTable table;
    if (!chooseTypes(table, args.option("--types")))
        return std::nullopt;
    RawScanRequest request;
    request.entryText = entry->text;
    request.record = entry->record;
    ScanControl control;
    // Only RunRawScan is timed: the table setup before it and the message printing after it are
    // not counted.
    const auto start = std::chrono::steady_clock::now();
    RawRun run{RunRawScan(request, table, control), 0};
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const ScanMessage& m : run.outcome.messages)
        std::fprintf(stderr, "%s: %s\n", m.caption.toUtf8().constData(), m.text.toUtf8().constData());
    return run;
}

} // namespace

// The loop stops one word before the end, so a trailing "--mode" with no value never matches, and
// "--mode=raw" as one word does not match either.
bool isRawMode(const std::vector<std::string>& args)
{
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--mode" && args[i + 1] == "raw")
            return true;
    return false;
}

int runRawScan(const std::vector<std::string>& args)
{
    const auto parsed = parseScanBenchArgs(args, {"--types", "--list"});
    // The scan verb takes no positional words; any leftover word is a usage error.
    if (!parsed || !parsed->words.empty())
        return kWrongArguments;
    const std::string listFile = parsed->option("--list");
    auto run = scanEntry(*parsed);
    if (!run)
        return 1;
    // "found" counts only the root's direct children, and the list below writes only those, one
    // line each.
    const FileNode& root = *run->outcome.root;
    std::printf("records: %llu\nfound: %zu\nseconds: %.3f\n",
                static_cast<unsigned long long>(run->outcome.totalFiles), root.children.size(), run->seconds);
    if (!listFile.empty()) {
        // The summary is already printed, so a list file that cannot be opened still leaves it on
        // stdout but makes the exit code 1.
        FILE* list = std::fopen(listFile.c_str(), "w");
        if (!list) {
            std::perror(listFile.c_str());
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
    const auto parsed = parseScanBenchArgs(args, {"--types"});
    // Exactly one non-empty positional word is required: the destination folder.
    if (!parsed || parsed->words.size() != 1 || parsed->words.front().empty())
        return kWrongArguments;
    const std::string& folder = parsed->words.front();
    auto run = scanEntry(*parsed);
    if (!run)
        return 1;
    // The folder is made only after the scan succeeded, so a failed scan leaves nothing on disk.
    if (!makeRecoveryFolder(folder))
        return 1;
    // FinishTree fills each node's file count before the whole tree is marked, so the recovery
    // walk copies every hit.
    FinishTree(run->outcome.root.get());
    SetSubtreeMarked(run->outcome.root.get(), true);
    // A relative DIR is resolved once, here, against the current directory.
    const QString destination = QDir(QString::fromStdString(folder)).absolutePath();
    // The exit code is recoverAndReport's: 0 only when no file failed.
    return recoverAndReport(*run->outcome.root, RawHitCopier(destination, run->outcome.session), kRawRecoveryRules);
}
