// Destinations that run short, for recovery tests: a small tmpfs (a full destination) or a
// file-size limit (a file longer than the destination takes). The work runs in a child process,
// so the mount lives in a mount namespace of the child's own and vanishes with it, and the limit
// never reaches the test program; the child answers with a text that the test compares.
#pragma once

#include <QTemporaryDir>

#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace isolated_destination {

struct Shortage {
    uint64_t tmpfsBytes = 0;    // a tmpfs of this size as the destination; 0: a plain folder
    uint64_t fileSizeLimit = 0; // RLIMIT_FSIZE for the work; 0: none
};

namespace detail {

inline bool writeText(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// A mount namespace of this process's own: as root directly, else inside a user namespace in
// which this user is root. Mounts made afterwards do not reach the host.
inline bool enterPrivateMounts()
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        if (!writeText("/proc/self/setgroups", "deny") ||
            !writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

constexpr int kCannotIsolate = 77;

} // namespace detail

// Runs `work` on a destination folder that runs short as `shortage` says and returns its text;
// nullopt when this machine cannot give such a destination (no tmpfs can be mounted here).
// `work` runs in a forked child: it must report through its text, not through test assertions.
inline std::optional<std::string> runOnShortDestination(const Shortage& shortage,
                                                        const std::function<std::string(const std::string&)>& work)
{
    QTemporaryDir folder;
    int pipeFds[2];
    if (!folder.isValid() || ::pipe(pipeFds) != 0)
        return "cannot make the destination folder";
    const std::string path = folder.path().toStdString();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (shortage.tmpfsBytes > 0) {
            const std::string options = "size=" + std::to_string(shortage.tmpfsBytes);
            if (!detail::enterPrivateMounts() ||
                ::mount("qorvane-test", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
                ::_exit(detail::kCannotIsolate);
        }
        if (shortage.fileSizeLimit > 0) {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = std::min<rlim_t>(shortage.fileSizeLimit, limit.rlim_max);
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        const std::string text = work(path);
        // The pipe is no file: the limit does not apply to it.
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(pipeFds[1], text.data() + done, text.size() - done);
            if (n <= 0)
                ::_exit(2);
            done += size_t(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return "cannot run the child";
    if (WIFEXITED(status) && WEXITSTATUS(status) == detail::kCannotIsolate)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child ended with status " + std::to_string(status) + " after: " + text;
    return text;
}

} // namespace isolated_destination
