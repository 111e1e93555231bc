// The name under /dev of a block device given by its number: the host's object name for a
// partition (Linux's stand-in for a volume's GUID path).
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace platform {

// "/dev/<DEVNAME>" from /sys/dev/block/<major>:<minor>/uevent; nullopt when the host has no
// such block device.
std::optional<std::string> blockDeviceName(dev_t dev);

// The DEVNAME= value of a uevent file's text; empty when absent.
std::string devNameOfUevent(const std::string& ueventText);

} // namespace platform
