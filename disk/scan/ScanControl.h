// What a scan worker shares with the interface: the user's stop request, the progress dialog's
// running flag (its Cancel clears it), the shutdown flag, and callbacks that the interface turns
// into queued calls on the main thread. A worker never touches a widget.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

struct ScanControl {
    std::atomic<bool> stop{false};    // the dialog's stopScan: the user chose Scan Disk again
    std::atomic<bool> running{true};  // the progress dialog's only running flag; Cancel clears it
    std::atomic<bool> abandon{false}; // set only when the main window closes: every loop ends

    // One of the progress dialog's 50 steps. Must not block.
    std::function<void()> onStep;
    // Files seen and deleted files found so far (status bar). Must not block.
    std::function<void(uint64_t seen, uint64_t deleted)> onCounts;

    // The user's stop (stop request or Cancel) or shutdown.
    bool stopRequested() const { return stop.load() || !running.load() || abandon.load(); }
    bool abandoned() const { return abandon.load(); }

    void step() const { if (onStep) onStep(); }
    void counts(uint64_t seen, uint64_t deleted) const { if (onCounts) onCounts(seen, deleted); }
};
