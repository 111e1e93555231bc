// scan_bench: a headless driver over the core code, for benchmarks and checks from outside.
// Verbs: entries (one line per drive entry); scan and recover with --mode fast, full or raw;
// preview of one found file.
// Disks come from QORVANE_DISK_IMAGES.
#include "bench/ScanBenchVerbs.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fprintf(stderr, "usage: scan_bench entries | scan ENTRY --mode fast|full|raw [--list FILE] | recover "
                             "ENTRY --mode fast|full|raw DIR | preview ENTRY ID [--mode fast|full|raw]\n");
        return 2;
    }
    const std::string verb = args.front();
    args.erase(args.begin());
    if (verb == "entries")
        return runEntries(args);
    if (verb == "scan" && isRawMode(args))
        return runRawScan(args);
    if (verb == "scan")
        return runScan(args);
    if (verb == "recover" && isRawMode(args))
        return runRawRecover(args);
    if (verb == "recover")
        return runRecover(args);
#ifdef SCAN_BENCH_PREVIEW
    if (verb == "preview")
        return runPreview(args);
#endif
    std::fprintf(stderr, "scan_bench: unknown verb %s\n", verb.c_str());
    return 2;
}
