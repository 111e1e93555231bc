// What one copy-out of a found file tells the recovery walk: whether the file was recovered, how
// many bytes were written, and the message box its failure calls for (text and caption).
#pragma once

#include <QString>

#include <cstdint>

// Captions of the copy-out's failure messages.
inline constexpr const char* kCreateFileCaption = "Error in CreateFile";
inline constexpr const char* kCopyDataCaption = "GetLastError";

struct CopyOutResult {
    bool ok = false;
    uint64_t bytesWritten = 0;
    QString text;    // the host's text for the failure; empty on success
    QString caption; // empty when the failure has no message of its own (a record read)
    QString path;    // the output file, relative to the destination, when it was created

    static CopyOutResult success(uint64_t bytes, QString path) { return {true, bytes, {}, {}, std::move(path)}; }
    static CopyOutResult failure(QString text, QString caption, QString path = {})
    {
        return {false, 0, std::move(text), std::move(caption), std::move(path)};
    }
};
