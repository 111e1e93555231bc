// Mapping of host errors onto Windows error numbers, and the texts shown to the user.
#include "platform/Error.h"

#include <cerrno>
#include <cstring>

namespace platform {

uint32_t windowsCodeForErrno(int err)
{
    switch (err) {
    case 0: return win::Success;
    case EACCES:
    case EPERM: return win::AccessDenied;
    case ENOENT:
    case ENXIO:
    case ENODEV: return win::FileNotFound;
    case EBADF: return win::InvalidHandle;
    case ENOMEM: return win::NotEnoughMemory;
    case EROFS: return win::WriteProtect;
    case EEXIST: return win::FileExists;
    case EINVAL: return win::InvalidParameter;
    case ENOSPC: return win::DiskFull;
    case EIO: return win::IoDevice;
    default: return win::GenFailure;
    }
}

Error Error::fromErrno(int err, std::string context)
{
    return Error{windowsCodeForErrno(err), err, std::strerror(err), std::move(context)};
}

Error Error::fromCode(uint32_t code, std::string text, std::string context)
{
    return Error{code, 0, std::move(text), std::move(context)};
}

Error& Error::within(const std::string& outer)
{
    context = context.empty() ? outer : outer + ": " + context;
    return *this;
}

std::string Error::message() const
{
    return hostText;
}

std::string Error::describe() const
{
    std::string text = context.empty() ? hostText : context + ": " + hostText;
    return text + " (error " + std::to_string(code) + ")";
}

} // namespace platform
