// Copies one file found by a fast or full NTFS scan out of the volume: its unnamed data stream,
// read through the file's own record, into a new file below the destination. Nothing is written
// to the volume.
#pragma once

#include "disk/CNTFSDrive.h"
#include "disk/CopyOutResult.h"
#include "disk/FileNode.h"
#include "platform/DestinationFolder.h"

// NTFS file-name flags that the copy keeps.
inline constexpr uint32_t kNtfsReadOnlyFlag = 0x0001;

// Creates the output file (an older file of that name is replaced), reads record `file.id` and
// streams its data into the file. Fails when the file cannot be created ("Error in CreateFile"),
// when the record cannot be read (no message), or when the data cannot be read or written in
// full ("GetLastError"). A read-only file comes back without write permission.
CopyOutResult RecoverNtfsFile(const FileNode& file, CNTFSDrive& drive, platform::DestinationFolder& destination);
