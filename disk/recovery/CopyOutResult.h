// What one copy-out of a found file tells the recovery walk: whether the file was recovered, how
// many bytes were written, where below the destination it went, and why it failed.
#pragma once

#include <QString>

#include <cstdint>

struct CopyOutResult {
    bool ok = false;
    uint64_t bytesWritten = 0;
    QString reason;                // why the file is not recovered, in a user's words; empty on success
    QString path;                  // the output file below the destination (or where it was to go)
    uint64_t unreadableUnits = 0;  // RAW hits: units that could not be read and were written as zeros

    static CopyOutResult success(uint64_t bytes, QString path, uint64_t unreadableUnits = 0)
    {
        return {true, bytes, {}, std::move(path), unreadableUnits};
    }
    static CopyOutResult failure(QString reason, QString path) { return {false, 0, std::move(reason), std::move(path), 0}; }
};
