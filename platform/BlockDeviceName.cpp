// Block device names through sysfs.
#include "platform/BlockDeviceName.h"

#include <fstream>
#include <sstream>
#include <sys/sysmacros.h>

namespace platform {

std::string devNameOfUevent(const std::string& ueventText)
{
    std::istringstream in(ueventText);
    for (std::string line; std::getline(in, line);) {
        // rfind from position 0 matches only at the start, so this is a prefix test. substr(8)
        // drops the eight characters of "DEVNAME=", so "DEVNAME=sda1" gives "sda1"; the first such
        // line wins.
        if (line.rfind("DEVNAME=", 0) == 0)
            return line.substr(8);
    }
    return {};
}

std::optional<std::string> blockDeviceName(dev_t dev)
{
    std::ifstream in("/sys/dev/block/" + std::to_string(major(dev)) + ":" + std::to_string(minor(dev)) + "/uevent");
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    const std::string name = devNameOfUevent(text.str());
    // A uevent without DEVNAME counts as no device rather than yielding a bare "/dev/".
    if (name.empty())
        return std::nullopt;
    return "/dev/" + name;
}

} // namespace platform
