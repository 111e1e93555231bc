// scan_bench scan ENTRY --mode fast|full [--list FILE]: runs the fast or full scan job on drive
// entry ENTRY (its line number, from 0, in `scan_bench entries`) and prints the records examined,
// the files found and the seconds taken. --list writes one line per found file: its tree path,
// size and id, tab-separated.
#include "bench/ScanBenchArgs.h"
#include "bench/ScanBenchVerbs.h"
#include "disk/tree/FileMarks.h"
#include "disk/scan/FileScanJob.h"

#include <chrono>
#include <cstdio>
#include <fstream>

namespace {

bool writeList(const std::string& path, FileNode* root)
{
    std::ofstream out(path, std::ios::binary);
    ForEachDescendant(root, [&](FileNode* node) {
        if (!node->isFolder)
            out << node->treePath().toStdString() << '\t' << node->size << '\t' << node->id << '\n';
    });
    return static_cast<bool>(out);
}

} // namespace

int runScan(const std::vector<std::string>& args)
{
    const auto parsed = parseScanBenchArgs(args, {"--list"});
    if (!parsed || !parsed->words.empty() || (parsed->mode != "fast" && parsed->mode != "full")) {
        return kWrongArguments;
    }
    const std::string listFile = parsed->option("--list");
    const auto entry = findDriveEntry(parsed->entry);
    if (!entry)
        return 1;
    const ScanRequest request = fileScanRequest(*parsed, *entry);
    ScanControl control;
    const auto start = std::chrono::steady_clock::now();
    ScanOutcome outcome = RunFileScan(request, control);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    for (const ScanMessageBox& message : outcome.messages)
        std::fprintf(stderr, "%s: %s\n", message.caption.toUtf8().constData(), message.text.toUtf8().constData());
    std::printf("records: %llu\nfound: %llu\nseconds: %.3f\n", static_cast<unsigned long long>(outcome.recordsSeen),
                static_cast<unsigned long long>(outcome.filesListed), seconds.count());
    if (!listFile.empty() && !writeList(listFile, outcome.root.get())) {
        std::fprintf(stderr, "scan_bench: cannot write %s\n", listFile.c_str());
        return 1;
    }
    return 0;
}
