// The one error type of the program: a Windows error number (what the rest of the program
// compares against), the host's errno and the host's own text for messages, plus context.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace platform {

// Windows error numbers that the program compares against.
namespace win {
inline constexpr uint32_t Success = 0;
inline constexpr uint32_t FileNotFound = 2;
inline constexpr uint32_t AccessDenied = 5;
inline constexpr uint32_t InvalidHandle = 6;
inline constexpr uint32_t NotEnoughMemory = 8;
inline constexpr uint32_t InvalidAccess = 12; // the NTFS volume was not opened
inline constexpr uint32_t InvalidDrive = 15;  // the boot sector is not NTFS
inline constexpr uint32_t WriteProtect = 19;
inline constexpr uint32_t ReadFault = 30;     // a read came back short
inline constexpr uint32_t GenFailure = 31;
inline constexpr uint32_t HandleEof = 38;
inline constexpr uint32_t FileExists = 80;
inline constexpr uint32_t InvalidParameter = 87; // not a valid record, or a zero size
inline constexpr uint32_t DiskFull = 112;
inline constexpr uint32_t IoDevice = 1117;
} // namespace win

struct Error {
    uint32_t code = win::GenFailure; // Windows error number
    int hostErrno = 0;               // 0 when the failure did not come from the host
    std::string hostText;            // the host's text for hostErrno, or our own words
    std::string context;             // what was being done, innermost last ("MFT record 37: read")

    // A failure reported by the host: maps errno onto the Windows number and keeps strerror's text.
    static Error fromErrno(int err, std::string context = {});
    // A failure found by the program itself, with its Windows number and a text.
    static Error fromCode(uint32_t code, std::string text, std::string context = {});

    // Prepends a layer's context, so the final text reads outermost first.
    Error& within(const std::string& outer);
    // The text a message box shows: the host's (or our) text.
    std::string message() const;
    // Why a recovered file could not be written or read, in a user's words ("already exists",
    // "destination is full"); our own failures keep their text.
    std::string reason() const;
    // Context and text together, for logs and test failures.
    std::string describe() const;
};

uint32_t windowsCodeForErrno(int err);

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(Error e) { return std::unexpected<Error>(std::move(e)); }

} // namespace platform
