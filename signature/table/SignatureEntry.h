// One file type that the RAW scan recognises: the bytes that open it (and where in its first unit
// they stand), the bytes that close it if the type has any, and the size a found file is given
// when no footer decides it. The enabled flags live apart, in SignatureTable, because the
// file-types dialog changes them while a sweep may be reading them.
#pragma once

#include <cstdint>

struct SignatureEntry {
    char name[15];         // usual extension, ASCII, at most 14 characters; may be empty
    char description[140]; // variant label ("Method 1"); usually empty
    uint8_t header[8];     // bytes after headerLength are 0
    uint8_t headerLength;  // 2 to 8
    uint16_t headerOffset; // byte offset of the header inside the file's first unit, 0 to 257
    uint8_t footer[8];     // bytes after footerLength are 0
    uint8_t footerLength;  // 0: the type has no footer
    uint64_t maxSize;      // bytes; beyond 32 bits for some types
};

inline constexpr uint32_t kSignatureCount = 200;
