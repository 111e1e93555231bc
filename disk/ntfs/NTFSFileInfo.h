// What the NTFS volume reader tells about one FILE record (CNTFSDrive::GetFileInfo).
#pragma once

#include "disk/tree/FileNode.h"

#include <QString>

#include <cstdint>

struct NTFSFileInfo {
    QString fileName;              // the kept name (last Win32/POSIX name, else the DOS name); may be empty
    FileTime creationTime = 0;     // standard information
    FileTime modificationTime = 0;
    FileTime mftChangeTime = 0;
    FileTime accessTime = 0;
    uint32_t fileAttributes = 0;   // flags of the kept file-name value
    uint64_t allocatedClusters = 1; // file-name allocated size / cluster size, at least 1
    uint8_t isDeleted = 0;         // the record's in-use flag is clear
    uint64_t dataSize = 0;         // bytes of the unnamed data stream
    uint64_t parentRecord = 0;     // record number of the parent folder
    uint16_t parentSequence = 0;   // the sequence number the parent reference carries
    uint32_t tag = 0;              // the caller's tag, unchanged
    QString folderPath;            // left empty here; the scan stores the rebuilt folder path
    uint8_t isDirectory = 0;       // the record header's directory flag
    uint8_t hasData = 0;           // the record has an unnamed data stream
    uint16_t sequenceNumber = 0;   // the record header's sequence number
};
