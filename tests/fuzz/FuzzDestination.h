// A destination folder for the copy-out fuzz targets: one temporary folder per process, emptied
// after every input. Output files are capped by RLIMIT_FSIZE, so a crafted size of terabytes
// ends in a failed write (EFBIG) instead of filling the disk.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace fuzz {

inline constexpr rlim_t kMaxOutputFileBytes = 16 << 20;

class FuzzDestination {
public:
    explicit FuzzDestination(const char* name)
        : root_(std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(root_);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kMaxOutputFileBytes, kMaxOutputFileBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FuzzDestination() { std::filesystem::remove_all(root_); }

    std::string root() const { return root_.string(); }
    void clear() const
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(root_, ignored)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }

private:
    std::filesystem::path root_;
};

} // namespace fuzz
