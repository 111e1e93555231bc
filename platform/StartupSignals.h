// What every program of the project sets up before it does anything else with its process
// signals.
#pragma once

namespace platform {

// Ignores SIGXFSZ, which the kernel sends when a write goes past the process's file-size limit
// (ulimit -f, a quota of a service account) and which otherwise ends the program at once. Ignored,
// the write fails with EFBIG instead: the file is named as failed ("the destination cannot hold a
// file this large") and the recovery goes on with the next one.
void IgnoreFileSizeLimitSignal();

} // namespace platform
