// scan_bench recover ENTRY --mode fast|full DIR: scans drive entry ENTRY (its line number, from 0,
// in `scan_bench entries`) as `scan_bench scan` does, marks every found file and recovers them
// into DIR (made when missing) with the walk and copy-out the Recover command uses. Prints the
// files recovered and failed, one line per failed file with its reason, the bytes written and
// the seconds the recovery took (the scan not counted).
#include "bench/ScanBenchArgs.h"
#include "bench/ScanBenchVerbs.h"
#include "disk/tree/FileMarks.h"
#include "disk/scan/FileScanJob.h"
#include "disk/recovery/RecoveryReport.h"
#include "disk/recovery/RecoverySource.h"

#include <QDir>

#include <chrono>
#include <cstdio>

bool makeRecoveryFolder(const std::string& folder)
{
    if (QDir().mkpath(QString::fromStdString(folder)))
        return true;
    std::fprintf(stderr, "scan_bench: cannot make %s\n", folder.c_str());
    return false;
}

int recoverAndReport(const FileNode& root, const FileCopier& copy, const RecoveryWalkRules& rules)
{
    const auto start = std::chrono::steady_clock::now();
    const RecoveryStats stats = RecoverCheckedNodes(root, copy, rules, [] { return true; });
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    std::printf("recovered: %llu\nfailed: %llu\n", static_cast<unsigned long long>(stats.recovered),
                static_cast<unsigned long long>(stats.notRecovered()));
    for (const RecoveryFailure& failure : stats.failures)
        std::printf("failed %s\n", RecoveryFailureLine(failure).toUtf8().constData());
    for (const RecoveryFailure& partial : stats.unreadable)
        std::printf("unreadable %s\n", RecoveryFailureLine(partial).toUtf8().constData());
    std::printf("bytes: %llu\nseconds: %.3f\n", static_cast<unsigned long long>(stats.bytes), seconds.count());
    return stats.notRecovered() == 0 ? 0 : 1;
}

int runRecover(const std::vector<std::string>& args)
{
    const auto parsed = parseScanBenchArgs(args, {});
    if (!parsed || parsed->words.size() != 1 || (parsed->mode != "fast" && parsed->mode != "full")) {
        return kWrongArguments;
    }
    const std::string& folder = parsed->words.front();
    const auto entry = findDriveEntry(parsed->entry);
    if (!entry)
        return 1;
    const ScanRequest request = fileScanRequest(*parsed, *entry);
    ScanControl control;
    ScanOutcome outcome = RunFileScan(request, control);
    for (const ScanMessageBox& message : outcome.messages)
        std::fprintf(stderr, "%s: %s\n", message.caption.toUtf8().constData(), message.text.toUtf8().constData());
    if (!outcome.root) {
        std::fprintf(stderr, "scan_bench: the scan found nothing to recover\n");
        return 1;
    }
    FinishTree(outcome.root.get());
    SetSubtreeMarked(outcome.root.get(), true);

    if (!makeRecoveryFolder(folder))
        return 1;
    platform::DestinationFolder destination(QDir(QString::fromStdString(folder)).absolutePath().toStdString());
    const FoundFileSource source{request.mode, outcome.reader, outcome.ntfsDrive, outcome.fatVolume};
    const auto plan = PlanRecovery(source, destination);
    if (!plan) {
        std::fprintf(stderr, "scan_bench: no reader can copy this entry's files\n");
        return 1;
    }
    return recoverAndReport(*outcome.root, plan->copy, plan->rules);
}
