// The text that ends a recovery: how many marked files came back, and every file that did not,
// by its path below the destination and its reason. The Recover command shows it; the benchmark
// driver prints the same lines.
#pragma once

#include "disk/recovery/RecoveryWalk.h"

#include <QString>

// At most this many files are named in the end message; the rest are counted.
inline constexpr size_t kRecoveryMessageNamedFiles = 20;

// Empty when every marked file was recovered whole.
QString RecoveryEndMessage(const RecoveryStats& stats);
// "path: reason", one per failed file.
QString RecoveryFailureLine(const RecoveryFailure& failure);
