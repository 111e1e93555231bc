// A file-size limit (ulimit -f, a quota) must fail the write that passes it, not end the program:
// with the start-up set-up, a write past the limit fails with its reason and the process goes on.
#include "platform/DestinationFolder.h"
#include "platform/StartupSignals.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In a child process: limits file sizes to 4096 bytes, sets up as the programs do at start, and
// writes 8192 bytes. Exits 0 when the write failed with the file-size reason and the process
// lived on to say so.
[[noreturn]] void writePastTheLimit(const std::string& folder)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    platform::IgnoreFileSizeLimitSignal();
    platform::DestinationFolder destination(folder);
    auto file = destination.createFile({}, "big.bin", platform::ExistingFile::Replace);
    const std::vector<std::byte> bytes(8192);
    auto written = file ? file->write(bytes) : platform::Result<void>{};
    const bool asExpected = file && !written && written.error().reason() == "the destination cannot hold a file this large";
    ::_exit(asExpected ? 0 : 1);
}

TEST(StartupSignals, AWritePastTheFileSizeLimitFailsAndTheProgramGoesOn)
{
    QTemporaryDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        writePastTheLimit(dir.path().toStdString());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
