// The first line of a small text file, as the kernel's sysfs attribute files hold their value.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The file's first line without its newline; empty when the file cannot be read.
std::string readFirstLine(const std::filesystem::path& file);

} // namespace platform
