// The verbs of scan_bench, one function each.
#pragma once

#include <string>
#include <vector>

int runEntries(const std::vector<std::string>& args);
