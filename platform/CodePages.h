// The two 8-bit code pages of FAT short names: CP437 (the "OEM" page, folder names) and
// CP1252 (the "ANSI" page, file names). Built in, so results do not depend on the host's locale.
#pragma once

#include <QString>

#include <cstdint>
#include <span>

namespace platform {

char16_t cp437ToUnicode(uint8_t byte);
char16_t cp1252ToUnicode(uint8_t byte);

QString fromCp437(std::span<const uint8_t> bytes);
QString fromCp1252(std::span<const uint8_t> bytes);

} // namespace platform
