// scan_bench: a headless driver over the core code, for benchmarks and checks from outside.
// Verbs: entries (one line per drive entry); scan and recover with --mode fast, full or raw;
// preview of one found file.
// Disks come from QORVANE_DISK_IMAGES.
#include "bench/ScanBenchVerbs.h"
#include "platform/StartupSignals.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Printed for no arguments, an unknown verb and a verb's wrong arguments alike: one line per verb.
constexpr const char* kUsage[] = {
    "usage: scan_bench entries",
    "       scan_bench scan ENTRY --mode fast|full [--list FILE]",
    "       scan_bench scan ENTRY --mode raw [--types NAME,...] [--list FILE]",
    "       scan_bench recover ENTRY --mode fast|full DIR",
    "       scan_bench recover ENTRY --mode raw [--types NAME,...] DIR",
#ifdef SCAN_BENCH_PREVIEW
    "       scan_bench preview ENTRY ID [--mode fast|full|raw]",
#endif
    "",
    "entries  lists the drive entries the program shows, one a line: text, file-system code, disk,",
    "         first sector, sector count",
    "scan     scans one entry and prints the records read, files found and seconds; --list FILE",
    "         writes the found files (path, size, identifier), --types limits RAW to those types",
    "recover  scans one entry and recovers every found file into the folder DIR",
#ifdef SCAN_BENCH_PREVIEW
    "preview  scans one entry and previews the found file with identifier ID as the Preview",
    "         command does: prints `text: N bytes`, `picture: WxH` or `failed: REASON`",
#endif
    "",
    "ENTRY    the line number, counted from 0, of the entry in `scan_bench entries`",
    "Disks are the machine's (reading them needs root), or the image files listed in",
    "QORVANE_DISK_IMAGES=a.img:b.img instead.",
};

int usage()
{
    for (const char* line : kUsage)
        std::fprintf(stderr, "%s\n", line);
    return kWrongArguments;
}

int runVerb(const std::string& verb, const std::vector<std::string>& args)
{
    if (verb == "entries")
        return args.empty() ? runEntries(args) : kWrongArguments;
    if (verb == "scan")
        return isRawMode(args) ? runRawScan(args) : runScan(args);
    if (verb == "recover")
        return isRawMode(args) ? runRawRecover(args) : runRecover(args);
#ifdef SCAN_BENCH_PREVIEW
    if (verb == "preview")
        return runPreview(args);
#endif
    return kWrongArguments;
}

} // namespace

int main(int argc, char** argv)
{
    // As the program does: a file-size limit fails the file being recovered, not the whole run.
    platform::IgnoreFileSizeLimitSignal();
    if (argc < 2)
        return usage();
    const int status = runVerb(argv[1], std::vector<std::string>(argv + 2, argv + argc));
    return status == kWrongArguments ? usage() : status;
}
