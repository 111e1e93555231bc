// The verbs of scan_bench, one function each.
#pragma once

#include "disk/recovery/RecoveryWalk.h"

#include <string>
#include <vector>

// A verb's answer to a command line it cannot take: scan_bench then prints its usage.
constexpr int kWrongArguments = 2;

int runEntries(const std::vector<std::string>& args);
// scan ENTRY --mode fast|full [--list FILE] (scan_bench_scan.cpp).
int runScan(const std::vector<std::string>& args);
// RAW mode of the scan and recover verbs (scan_bench_raw.cpp).
bool isRawMode(const std::vector<std::string>& args);
int runRawScan(const std::vector<std::string>& args);
int runRawRecover(const std::vector<std::string>& args);
// recover ENTRY --mode fast|full DIR (scan_bench_recover.cpp).
int runRecover(const std::vector<std::string>& args);
// Makes the recovery folder when missing (every mode); false, with a message, when it cannot.
bool makeRecoveryFolder(const std::string& folder);
// Runs the recovery walk over every marked file below `root` and prints what came back: the
// counts, one line per failed file with its reason, the bytes and seconds. The exit status.
int recoverAndReport(const FileNode& root, const FileCopier& copy, const RecoveryWalkRules& rules);
// preview ENTRY ID [--mode fast|full|raw] (scan_bench_preview.cpp).
int runPreview(const std::vector<std::string>& args);
