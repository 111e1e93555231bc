// Mapping of host errors onto Windows error numbers, and the texts shown to the user.
#include "platform/Error.h"

#include <cerrno>
#include <cstring>

namespace platform {

// Several host errors share one number, so ENOENT, ENXIO and ENODEV all become FileNotFound; any
// errno not listed, including EISDIR, EDQUOT or EFBIG, becomes GenFailure, and only hostErrno
// still tells them apart.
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
    // The mapped number goes into code while strerror's wording stays in hostText; for example
    // fromErrno(ENOSPC, "write") gives code 112, hostErrno ENOSPC and the host's own text.
    return Error{windowsCodeForErrno(err), err, std::strerror(err), std::move(context)};
}

Error Error::fromCode(uint32_t code, std::string text, std::string context)
{
    return Error{code, 0, std::move(text), std::move(context)};
}

Error& Error::within(const std::string& outer)
{
    // Each outer layer goes in front with ": ", so "read" wrapped in "MFT record 37" becomes "MFT
    // record 37: read". An empty context takes the outer text alone, with no stray separator.
    context = context.empty() ? outer : outer + ": " + context;
    return *this;
}

std::string Error::message() const
{
    return hostText;
}

std::string Error::reason() const
{
    // hostErrno is checked first, so a host failure gets the user's wording whatever code it was
    // mapped to. Errors built with fromCode have hostErrno 0 and fall through to the code check.
    switch (hostErrno) {
    case EEXIST: return "already exists";
    case EISDIR: return "a folder of that name is in the way";
    case ELOOP: return "a link of that name is in the way";
    case ENOTDIR: return "a file of that name is in the way";
    case ENOSPC:
    case EDQUOT: return "destination is full";
    case EFBIG: return "the destination cannot hold a file this large";
    case EROFS: return "destination is read-only";
    case EACCES:
    case EPERM: return "no permission to write there";
    case ENAMETOOLONG: return "the name is too long for the destination";
    case EIO: return "input/output error";
    default: break;
    }
    if (code == win::ReadFault || code == win::HandleEof)
        return "the volume could not be read there (" + hostText + ")";
    return hostText;
}

std::string Error::describe() const
{
    // For example, context "MFT record 37: read", the text "Input/output error" and code 1117 give
    // "MFT record 37: read: Input/output error (error 1117)".
    std::string text = context.empty() ? hostText : context + ": " + hostText;
    return text + " (error " + std::to_string(code) + ")";
}

} // namespace platform
