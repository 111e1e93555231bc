// Runs one job at a time on a worker thread and brings its results back to the main thread: the
// fast, full and RAW scans on one runner, a recovery's copy walk on another. It owns the control
// object the job polls, turns the job's progress steps and counts into queued calls (coalesced,
// never blocking the worker), and runs the job's end sequence on the main thread.
// A job is stopped through its control object: the user's stop request sets `stop`, the progress
// dialog's Cancel clears `running`; each start sets both back.
// isRunning() is set when a job starts and cleared only after the end sequence has run, so a
// Scan Disk chosen during a scan's end sequence still finds a scan running.
#pragma once

#include "disk/scan/ScanControl.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class ScanRunner : public QObject {
    Q_OBJECT
public:
    // What the main thread runs when the job has ended.
    using EndSequence = std::function<void()>;
    // The job, run on the worker thread: polls the control and returns its end sequence.
    using Job = std::function<EndSequence(const ScanControl&)>;

    // `control`: the control object to use (not owned; it must outlive the runner), or null for
    // one of the runner's own. The runner installs its progress and count callbacks on it.
    explicit ScanRunner(ScanControl* control = nullptr, QObject* parent = nullptr);
    ~ScanRunner() override;

    // Starts `job` on a new worker; refused (false) while a scan runs.
    bool start(Job job);
    bool isRunning() const { return running_; }
    // The control object the jobs poll, where the user's stop and Cancel reach them.
    ScanControl& control() { return control_; }
    // Shutdown: asks the job to end at once, waits for the worker, and drops its end sequence.
    void abandonAndJoin();

signals:
    void progressStepped(int steps);
    void countsChanged(quint64 seen, quint64 deleted);
    // After the end sequence, with the running flag already cleared.
    void finished();

private:
    void postStep();
    void postCounts(uint64_t seen, uint64_t deleted);
    void deliverSteps(uint64_t generation);
    void deliverCounts(uint64_t generation);
    void deliverEnd(uint64_t generation, const EndSequence& end);
    void joinWorker();

    ScanControl ownControl_;
    ScanControl& control_;
    std::thread worker_;
    bool running_ = false;        // main thread only
    uint64_t generation_ = 0;     // main thread only; queued calls of an older job are dropped

    std::atomic<uint64_t> postedGeneration_{0}; // the generation the worker's posts belong to
    std::atomic<int> pendingSteps_{0};
    std::atomic<bool> countsPosted_{false};
    std::mutex countsMutex_;
    uint64_t latestSeen_ = 0;
    uint64_t latestDeleted_ = 0;
};
