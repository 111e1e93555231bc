// Safe creation of recovered folders and files below the destination.
#include "platform/DestinationFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// More files of one name in one folder than this end the numbering: the last number is tried.
constexpr int kMaxSameName = 1'000'000;

// Shortens UTF-8 text to at most `limit` bytes without cutting a character.
std::string clipUtf8(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

// "name (2).ext" for files; folders and names whose "extension" is none ("_..", ".hidden", a
// long tail after a dot) take the number at the end.
std::string withSuffix(const std::string& name, int number, bool keepExtension = true)
{
    const std::string suffix = " (" + std::to_string(number) + ")";
    size_t dot = name.rfind('.');
    if (!keepExtension || dot == std::string::npos || dot == 0 || dot + 1 == name.size() || name.size() - dot > 16)
        dot = name.size();
    std::string stem = clipUtf8(name.substr(0, dot), kMaxComponentBytes - suffix.size() - (name.size() - dot));
    return stem + suffix + name.substr(dot);
}

// The user who started the program through sudo or pkexec, when running as root.
bool invokingUser(uid_t& uid, gid_t& gid)
{
    if (::geteuid() != 0)
        return false;
    if (const char* sudoUid = std::getenv("SUDO_UID")) {
        uid = static_cast<uid_t>(std::strtoul(sudoUid, nullptr, 10));
        const char* sudoGid = std::getenv("SUDO_GID");
        gid = sudoGid ? static_cast<gid_t>(std::strtoul(sudoGid, nullptr, 10)) : static_cast<gid_t>(-1);
        return uid != 0;
    }
    if (const char* pkexecUid = std::getenv("PKEXEC_UID")) {
        uid = static_cast<uid_t>(std::strtoul(pkexecUid, nullptr, 10));
        gid = static_cast<gid_t>(-1);
        return uid != 0;
    }
    return false;
}

// The key a name is looked up by: two names the destination may hold as one file are one key.
std::string foldedKey(const std::string& path)
{
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())).toCaseFolded().toUtf8().toStdString();
}

// Why `name` in `dir` could not be made or opened as wanted: a folder (EISDIR), a link (ELOOP)
// or anything else (ENOTDIR: a file) of that name is in the way; `err` when nothing is there.
int inTheWay(int dir, const std::string& name, int err)
{
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return err;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (S_ISLNK(st.st_mode))
        return ELOOP;
    return err;
}

// A regular file of that name is in `dir` (what a replacement may take the place of; a folder,
// link or device of that name stays, and the creation fails on it).
bool holdsRegularFile(int dir, const std::string& name)
{
    struct stat st {};
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string cleanPathComponent(const QString& name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool control = u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0);
        cleaned.append((control || u == '/' || u == '\\') ? QChar('_') : c);
    }
    if (cleaned.isEmpty())
        return "_";
    if (cleaned == ".")
        return "_.";
    if (cleaned == "..")
        return "_..";
    std::string utf8 = cleaned.toUtf8().toStdString();
    if (utf8.size() <= kMaxComponentBytes)
        return utf8;
    // Keep a short extension so the recovered file still opens with the right program.
    size_t dot = utf8.rfind('.');
    std::string extension = (dot != std::string::npos && utf8.size() - dot <= 16) ? utf8.substr(dot) : "";
    return clipUtf8(utf8.substr(0, utf8.size() - extension.size()), kMaxComponentBytes - extension.size()) + extension;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(other.fd_), folder_(other.folder_), path_(std::move(other.path_)),
      relativePath_(std::move(other.relativePath_)), stagedName_(std::move(other.stagedName_)),
      progress_(std::move(other.progress_)), endsInHole_(other.endsInHole_), kept_(other.kept_)
{
    other.fd_ = -1;
    other.folder_ = -1;
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept
{
    if (this != &other) {
        removeUnlessKept();
        fd_ = other.fd_;
        folder_ = other.folder_;
        path_ = std::move(other.path_);
        relativePath_ = std::move(other.relativePath_);
        stagedName_ = std::move(other.stagedName_);
        progress_ = std::move(other.progress_);
        endsInHole_ = other.endsInHole_;
        kept_ = other.kept_;
        other.fd_ = -1;
        other.folder_ = -1;
    }
    return *this;
}

OutputFile::~OutputFile() { removeUnlessKept(); }

Result<void> OutputFile::write(std::span<const std::byte> bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t piece = std::min(bytes.size() - done, kWriteProgressPieceBytes);
        ssize_t n = ::write(fd_, bytes.data() + done, piece);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(Error::fromErrno(errno, "write " + path_));
        }
        if (n == 0)
            return fail(Error::fromErrno(EIO, "write " + path_));
        done += static_cast<size_t>(n);
        if (progress_)
            progress_(static_cast<uint64_t>(n));
    }
    endsInHole_ = endsInHole_ && bytes.empty();
    return {};
}

Result<void> OutputFile::skip(uint64_t bytes)
{
    if (bytes == 0)
        return {};
    if (bytes > uint64_t(INT64_MAX) || ::lseek(fd_, static_cast<off_t>(bytes), SEEK_CUR) < 0) {
        // A seek past the largest file the destination can hold fails with EINVAL (ext4) or
        // EOVERFLOW: said as what it is.
        const int err = bytes > uint64_t(INT64_MAX) || errno == EINVAL || errno == EOVERFLOW ? EFBIG : errno;
        return fail(Error::fromErrno(err, "write " + path_));
    }
    endsInHole_ = true;
    if (progress_)
        progress_(bytes);
    return {};
}

Result<void> OutputFile::makeReadOnly()
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || ::fchmod(fd_, st.st_mode & 07555) != 0)
        return fail(Error::fromErrno(errno, "make read-only " + path_));
    return {};
}

Result<void> OutputFile::close()
{
    if (fd_ < 0)
        return kept_ ? Result<void>{} : fail(Error::fromErrno(EBADF, "close " + path_));
    int err = 0;
    if (endsInHole_) {
        // The file's length is where the last skip ended; the destination may refuse it (EFBIG on
        // FAT above 4 GiB, ENOSPC where holes take blocks).
        const off_t length = ::lseek(fd_, 0, SEEK_CUR);
        if (length < 0 || ::ftruncate(fd_, length) != 0)
            err = errno;
        endsInHole_ = false;
    }
    const int rc = ::close(fd_);
    fd_ = -1;
    if (err != 0)
        return fail(Error::fromErrno(err, "write " + path_));
    if (rc != 0)
        return fail(Error::fromErrno(errno, "close " + path_));
    // The old file gives way only now, in one step, to a complete new one.
    if (!stagedName_.empty() &&
        ::renameat(folder_, stagedName_.c_str(), folder_, nameInFolder().c_str()) != 0)
        return fail(Error::fromErrno(errno, "replace " + path_));
    kept_ = true;
    if (folder_ >= 0)
        ::close(folder_);
    folder_ = -1;
    return {};
}

std::string OutputFile::nameInFolder() const { return path_.substr(path_.rfind('/') + 1); }

void OutputFile::removeUnlessKept()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (folder_ >= 0) {
        if (!kept_)
            (void)::unlinkat(folder_, (stagedName_.empty() ? nameInFolder() : stagedName_).c_str(), 0);
        ::close(folder_);
    }
    folder_ = -1;
}

DestinationFolder::DestinationFolder(std::string root, WriteProgress progress)
    : root_(std::move(root)), progress_(std::move(progress))
{
    invokingUser(ownerUid_, ownerGid_);
}

void DestinationFolder::giveToInvokingUser(int fd) const
{
    if (ownerUid_ != static_cast<uid_t>(-1))
        (void)::fchown(fd, ownerUid_, ownerGid_);
}

Result<int> DestinationFolder::openFolder(const std::vector<QString>& folders, std::string& relative)
{
    relative.clear();
    int dir = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return fail(Error::fromErrno(errno, "open " + root_));
    std::string asked;
    for (const QString& folder : folders) {
        const std::string base = cleanPathComponent(folder);
        asked += base + "/";
        auto known = folders_.find(foldedKey(asked));
        std::string name = known != folders_.end() ? known->second : base;
        if (known == folders_.end()) {
            // A file and a folder of one recovery can clean to the same name ("..", "a/b" and
            // "a_b"): the folder takes the next free number, as a second file would.
            name = freeName(relative, base, false,
                            [&](const std::string& n) { return created_.count(foldedKey(relative + n)) != 0; });
            folders_[foldedKey(asked)] = name;
        }
        bool madeNow = ::mkdirat(dir, name.c_str(), 0777) == 0;
        if (!madeNow && errno != EEXIST) {
            int err = errno;
            ::close(dir);
            return fail(Error::fromErrno(err, "create folder " + relative + name));
        }
        int next = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // A link where the folder must go is not followed: said as such, not as a file.
        int err = next < 0 ? inTheWay(dir, name, errno) : 0;
        ::close(dir);
        if (next < 0)
            return fail(Error::fromErrno(err, "open folder " + relative + name));
        if (madeNow)
            giveToInvokingUser(next);
        dir = next;
        relative += name + "/";
        madeFolders_.insert(foldedKey(relative));
    }
    return dir;
}

std::string DestinationFolder::freeName(const std::string& relative, const std::string& base, bool keepExtension,
                                        const std::function<bool(const std::string&)>& taken)
{
    if (!taken(base))
        return base;
    int& next = nextNumber_.try_emplace(foldedKey(relative + base), 2).first->second;
    std::string name = withSuffix(base, next, keepExtension);
    // Still checked: a shortened long name, or a name that carries a number of its own
    // ("a (3).txt"), can hold the form a later number gives.
    while (taken(name) && next < kMaxSameName)
        name = withSuffix(base, ++next, keepExtension);
    if (next < kMaxSameName)
        ++next;
    return name;
}

int DestinationFolder::openStaged(int dir, std::string& name)
{
    // Hidden, and tried afresh while something holds the name already (a run that was killed
    // part-way, another recovery into the same folder).
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = ".qorvane-" + std::to_string(::getpid()) + "-" + std::to_string(++stagedCount_) + ".partial";
        fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    return fd;
}

Result<OutputFile> DestinationFolder::createFile(const std::vector<QString>& folders, const QString& fileName,
                                                 ExistingFile existing)
{
    std::string relative;
    auto dir = openFolder(folders, relative);
    if (!dir)
        return fail(dir.error());
    // Numbered past the files and the folders this recovery has already written.
    const std::string name = freeName(relative, cleanPathComponent(fileName), true, [&](const std::string& n) {
        return created_.count(foldedKey(relative + n)) != 0 || madeFolders_.count(foldedKey(relative + n + "/")) != 0;
    });

    // Always a new file (O_EXCL): truncating an old one would write through its hard links and
    // hand a file outside the destination to the invoking user. O_EXCL also never opens a FIFO or
    // device planted under the name, so the open cannot block without O_NONBLOCK, and the writes
    // are plain blocking writes (with O_NONBLOCK some file systems answer EAGAIN where a write
    // should wait, and the copy would fail). An old file to be replaced stays whole until the new
    // one is complete: the new one is written beside it and renamed over it by close().
    std::string staged;
    int fd = -1;
    int err = 0;
    if (existing == ExistingFile::Replace && holdsRegularFile(*dir, name)) {
        fd = openStaged(*dir, staged);
        err = errno;
    } else {
        fd = ::openat(*dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        err = errno;
        if (fd < 0 && err == EEXIST)
            err = inTheWay(*dir, name, err);
    }
    if (fd < 0) {
        ::close(*dir);
        return fail(Error::fromErrno(err, "create " + relative + name));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        ::close(*dir);
        return fail(Error::fromErrno(EEXIST, "create " + relative + name));
    }
    giveToInvokingUser(fd);
    created_.insert(foldedKey(relative + name));
    return OutputFile(fd, root_ + "/" + relative + name, relative + name, *dir, progress_, std::move(staged));
}

} // namespace platform
