// Writing recovered files below the destination folder the user chose. Every path component
// comes from a disk and is cleaned first; folders are entered with openat and O_NOFOLLOW, so
// nothing is ever written outside the destination, whatever names or links it holds.
#pragma once

#include "platform/Error.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

inline constexpr size_t kMaxComponentBytes = 255; // NAME_MAX of Linux file systems

// Makes one name from a disk safe as a single path component: separators and control characters
// become '_', "", "." and ".." become "_", "_." and "_..", and an over-long name is shortened
// at a character boundary keeping its extension. Returns UTF-8.
std::string cleanPathComponent(const QString& name);

// What to do when the output file exists from before this recovery.
enum class ExistingFile { Replace, Refuse };

// Told the bytes each write (or hole) adds to an output file, as they reach the file, so that a
// progress window follows a long file while it is copied. Must not block.
using WriteProgress = std::function<void(uint64_t bytes)>;
// Writes are handed to the file system in pieces of at most this size, and progress is told after
// each: a slow destination holds a write back for a fraction of a second, not for a whole chunk.
inline constexpr size_t kWriteProgressPieceBytes = 256 * 1024;

// A file being recovered. It is kept only when close() succeeds: a file dropped before that (a copy
// that failed part-way, a length the destination refused) is removed, so the destination holds
// exactly the files that were recovered whole, and the space a failed copy took goes to the
// files after it. Only what this recovery made is removed: a file that was there before and is
// being replaced stays as it was until close() puts the new one in its place.
class OutputFile {
public:
    OutputFile() = default;
    // `folder`: the open folder the file was created in (taken over), for renaming and removing it;
    // -1 for none. `stagedName`, when not empty, is the name in `folder` the bytes are written
    // under until close() renames them over the file at `path`.
    OutputFile(int fd, std::string path, std::string relativePath = {}, int folder = -1, WriteProgress progress = {},
               std::string stagedName = {})
        : fd_(fd), folder_(folder), path_(std::move(path)), relativePath_(std::move(relativePath)),
          stagedName_(std::move(stagedName)), progress_(std::move(progress))
    {
    }
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Writes all bytes or fails (a short write is a failure). A write past the process's file-size
    // limit fails with EFBIG (SIGXFSZ must be ignored, see StartupSignals.h).
    Result<void> write(std::span<const std::byte> bytes);
    // Leaves `bytes` of zeros as a hole (no blocks taken where the file system can hold holes);
    // close() sets the length when the file ends in one.
    Result<void> skip(uint64_t bytes);
    // Takes away the write bits, for a file that was read-only where it was found.
    Result<void> makeReadOnly();
    // Closes the file and keeps it under its name, reporting a failure of the final length, the
    // flush or the rename over an older file; a file that fails here is removed like any other.
    Result<void> close();
    const std::string& path() const { return path_; }
    // The path below the destination folder, as cleaned and numbered.
    const std::string& relativePath() const { return relativePath_; }

private:
    // Closes what is open and removes the file unless close() kept it. It is removed through the
    // descriptor of the folder it was made in: when that folder was renamed, or another put at its
    // path meanwhile, the file removed is still the one made here.
    void removeUnlessKept();
    std::string nameInFolder() const;

    int fd_ = -1;
    int folder_ = -1;
    std::string path_;
    std::string relativePath_;
    std::string stagedName_;
    WriteProgress progress_;
    bool endsInHole_ = false;
    bool kept_ = false;
};

class DestinationFolder {
public:
    // `progress`, when given, is told what every file created here takes in.
    explicit DestinationFolder(std::string root, WriteProgress progress = {});

    // Creates `fileName` in the folder given by `folders` (created as needed) below the root.
    // Two files of one recovery that map to the same path do not overwrite each other: the later
    // one gets a numbered suffix, "name (2).ext". Names are compared case-folded ("Case.txt" and
    // "case.txt" are one name), because a FAT or exFAT stick, or a case-folding ext4 folder, holds
    // them as one file. A file that existed before is replaced or refused as `existing` says. A
    // replacement is written under a hidden name beside the old file and renamed over it by
    // close(): a hard link to a file elsewhere is never written through, and a copy that fails
    // leaves the old file whole. Only files and folders made here are handed to the invoking user.
    Result<OutputFile> createFile(const std::vector<QString>& folders, const QString& fileName,
                                  ExistingFile existing);

    const std::string& root() const { return root_; }
    const WriteProgress& writeProgress() const { return progress_; }

private:
    // Opens (making them as needed) the folders below the root; `relative` receives their path
    // as written, "a/b/", numbered where a file of this recovery already holds the name.
    Result<int> openFolder(const std::vector<QString>& folders, std::string& relative);
    // `base` when `taken` does not hold it in the folder `relative`, else its next numbered form
    // that `taken` does not hold, counting on from the last number given to `base` there;
    // folders take the number after the whole name, files before the extension.
    std::string freeName(const std::string& relative, const std::string& base, bool keepExtension,
                         const std::function<bool(const std::string&)>& taken);
    // Opens a new hidden file in `dir` for a replacement, `name` receiving its name; -1 with
    // errno set when none can be made.
    int openStaged(int dir, std::string& name);
    void giveToInvokingUser(int fd) const;

    std::string root_;
    WriteProgress progress_;
    // Keys below are case-folded paths (see createFile).
    std::set<std::string> created_; // relative paths written in this recovery
    // Folders of this recovery: the cleaned path asked for ("a/b/") -> the path used.
    std::map<std::string, std::string> folders_;
    std::set<std::string> madeFolders_; // the paths used, "a/b (2)/"
    // The next number to try for a name already taken in a folder ("a/b/name.ext"): the n-th file
    // of one name starts where the one before it stopped, not at 2 again.
    std::map<std::string, int> nextNumber_;
    uint64_t stagedCount_ = 0; // hidden replacement files opened, for their names
    uid_t ownerUid_ = static_cast<uid_t>(-1);
    gid_t ownerGid_ = static_cast<gid_t>(-1);
};

} // namespace platform
