// Copies one file found by the FAT walk out of the volume into a new file below the destination.
// A deleted file's allocation chain is gone, so its `size` bytes are read as one contiguous run
// from its first cluster. Nothing is written to the volume.
#pragma once

#include "disk/recovery/CopyOutResult.h"
#include "disk/fat/FatVolume.h"
#include "disk/tree/FileNode.h"
#include "platform/DestinationFolder.h"

// Largest piece read from the volume and written out in one go.
inline constexpr size_t kFatCopyChunkBytes = size_t{1} << 20;

// Creates the output file (an older file of that name is replaced once the copy is complete) and
// copies `file.size` bytes from cluster `file.id` on. Fails with its reason, before any file is
// made, when those bytes do not lie on the volume ("data lies outside the volume": a size
// reaching past its end, a cluster number off it); else when the file cannot be created, or the
// bytes cannot all be read or written, and then nothing is left of it.
CopyOutResult RecoverFatFile(const FileNode& file, const FatVolume& volume, platform::DestinationFolder& destination);
