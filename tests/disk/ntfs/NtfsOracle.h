// The Sleuth Kit as an oracle for the NTFS tests: file contents (icat) and the standard-
// information times of every record (fls body format), read from the same image.
#pragma once

#include "disk/tree/FileNode.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace ntfs_oracle {

// Standard output of a shell command, or nullopt when it could not run or failed.
inline std::optional<std::string> run(const std::string& command)
{
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string out;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    return ::pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

inline bool available() { return run("command -v icat && command -v fls").has_value(); }

inline std::string quoted(const std::string& path) { return "'" + path + "'"; }

// Bytes of record N's unnamed data stream as icat reads them.
inline std::optional<std::string> icat(const std::string& image, uint64_t startSector, uint64_t record)
{
    return run("icat -o " + std::to_string(startSector) + " " + quoted(image) + " " + std::to_string(record));
}

// Seconds since 1970 of a FILETIME, as fls prints them.
inline int64_t unixSeconds(FileTime t) { return int64_t(t / 10000000) - 11644473600LL; }

struct Times {
    int64_t access = 0, modification = 0, mftChange = 0, creation = 0;
};

// Standard-information times per record number, from `fls -r -m` (lines of the unnamed data
// stream or the folder's index; file-name times are skipped).
inline std::map<uint64_t, Times> times(const std::string& image, uint64_t startSector)
{
    std::map<uint64_t, Times> result;
    auto out = run("fls -r -m / -o " + std::to_string(startSector) + " " + quoted(image));
    if (!out)
        return result;
    std::istringstream lines(*out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '|');)
            f.push_back(field);
        if (f.size() < 11 || f[1].find("($FILE_NAME)") != std::string::npos)
            continue;
        const uint64_t record = std::stoull(f[2]);
        result[record] = Times{std::stoll(f[7]), std::stoll(f[8]), std::stoll(f[9]), std::stoll(f[10])};
    }
    return result;
}

} // namespace ntfs_oracle
