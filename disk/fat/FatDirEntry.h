// One 32-byte FAT directory slot decoded: short-entry fields, long-name pieces, the two ways a
// short name is shown (folders in CP437, files in CP1252), and DOS date/time to FILETIME.
#pragma once

#include "disk/tree/FileNode.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

struct FatDirEntry {
    std::array<uint8_t, 11> rawName{}; // 8 name bytes and 3 extension bytes as stored
    uint8_t attributes = 0;
    uint16_t createTime = 0;
    uint16_t createDate = 0;
    uint16_t clusterHigh = 0;
    uint16_t writeTime = 0;
    uint16_t writeDate = 0;
    uint16_t clusterLow = 0;
    uint32_t size = 0;

    uint8_t firstByte() const { return rawName[0]; }
    bool isEnd() const;
    bool isDeletedMark() const;
    bool isLongName() const;
    bool isDirectory() const;
    // "." or ".." padded with blanks.
    bool isDotEntry() const;
    uint32_t firstCluster() const { return (uint32_t(clusterHigh) << 16) | clusterLow; }
};

// Decodes a slot; nullopt when fewer than 32 bytes are given.
std::optional<FatDirEntry> parseFatDirEntry(std::span<const uint8_t> slot);

// The characters a long-name slot carries, in name order, up to its first 0 character.
QString fatLongNamePiece(std::span<const uint8_t> slot);

// A folder's short name: the 8 name bytes through the OEM page (CP437), trailing white space
// removed; the extension is not part of it.
QString fatFolderShortName(const FatDirEntry& entry);
// A file's short name: name and extension through the ANSI page (CP1252), each ended by a zero
// byte, joined by "." with trailing white space removed (an extensionless name ends in ".").
QString fatFileShortName(const FatDirEntry& entry);

// DOS date and time to FILETIME with no time-zone change; 0 when they do not form a valid
// calendar time (a zero creation date, for instance).
FileTime fatDateTimeToFileTime(uint16_t date, uint16_t time);
