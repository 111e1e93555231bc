// Reading the first line of a sysfs attribute file.
#include "platform/FirstLine.h"

#include <fstream>

namespace platform {

std::string readFirstLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace platform
