// The verbs of scan_bench, one function each.
#pragma once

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
