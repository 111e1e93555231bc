// The verbs of scan_bench, one function each.
#pragma once

#include <string>
#include <vector>

int runEntries(const std::vector<std::string>& args);
// scan ENTRY --mode fast|full [--list FILE]
int runScan(const std::vector<std::string>& args);
