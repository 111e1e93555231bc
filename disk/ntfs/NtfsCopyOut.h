// Copies one file found by a fast or full NTFS scan out of the volume: its unnamed data stream,
// read through the file's own record, into a new file below the destination. Nothing is written
// to the volume.
#pragma once

#include "disk/ntfs/CNTFSDrive.h"
#include "disk/recovery/CopyOutResult.h"
#include "disk/tree/FileNode.h"
#include "platform/DestinationFolder.h"

// NTFS file-name flags that the copy keeps.
inline constexpr uint32_t kNtfsReadOnlyFlag = 0x0001;

// Reads record `file.id` again (by the numbering of the scan that found it) and checks it still
// describes the file the scan listed, its folder looked up as the scan did (else "record reused
// since the scan"), creates the output file (an older file of that name is replaced) and streams
// the data into it: compressed data expanded, sparse stretches left as holes, bytes past the
// valid data length as zeros. Fails with its reason when the record cannot be read, the file
// cannot be created, the data lies outside the volume or is encrypted, or cannot be read or
// written in full; a file that fails leaves nothing (an older file it was to replace stays). A
// read-only file comes back without write permission.
CopyOutResult RecoverNtfsFile(const FileNode& file, CNTFSDrive& drive, platform::DestinationFolder& destination);
