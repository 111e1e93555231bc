// The scan runner with fake jobs on a QCoreApplication event loop: progress reaches the main
// thread while the worker still runs, the end sequence runs on the main thread before the running
// flag clears, a stop request and a shutdown end the job, and one scan runs at a time.
#include "app/progress/ScanRunner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

namespace {

// One QCoreApplication for the whole process, made only if none exists yet; each test calls this
// first so ScanRunner's signals have an event loop to reach.
QCoreApplication& app()
{
    // argc and argv are static because QCoreApplication keeps references to them for its lifetime.
    static int argc = 1;
    static char name[] = "scan_runner_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)instance;
    return *QCoreApplication::instance();
}

// Runs the event loop until `done` holds (or a generous limit, so a fault fails instead of hanging).
template <class Pred>
bool pumpUntil(Pred done)
{
    QElapsedTimer timer;
    timer.start();
    // Pumps in slices of at most 10 ms, for about 20 s in all.
    while (!done() && timer.elapsed() < 20000)
        app().processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Sleeps in 1 ms steps for up to about 20 s and runs no events, so on the main thread it only
// suits flags the worker sets.
void waitFor(const std::atomic<bool>& flag)
{
    for (int i = 0; i < 20000 && !flag; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(ScanRunner, ProgressArrivesWhileTheWorkerRunsAndTheEndRunsOnTheMainThread)
{
    app();
    ScanRunner runner;
    std::atomic<bool> stepSeen{false};
    int steps = 0;
    quint64 lastSeen = 0, lastDeleted = 0;
    // stepSeen is atomic because the worker reads it while this handler sets it on the main
    // thread.
    QObject::connect(&runner, &ScanRunner::progressStepped, [&](int n) { steps += n; stepSeen = true; });
    QObject::connect(&runner, &ScanRunner::countsChanged, [&](quint64 s, quint64 d) { lastSeen = s; lastDeleted = d; });

    bool endOnMainThread = false, runningDuringEnd = false, finished = false, runningAtFinish = true;
    QObject::connect(&runner, &ScanRunner::finished, [&] { finished = true; runningAtFinish = runner.isRunning(); });
    ASSERT_TRUE(runner.start([&](const ScanControl& control) -> ScanRunner::EndSequence {
        // One step, then the worker blocks until the main thread has handled it; finishing at all
        // proves a step arrives while the worker is still running.
        control.step();
        waitFor(stepSeen); // the main thread handles the step while this worker waits
        for (int i = 1; i < 100; ++i) {
            control.step();
            // 99 more steps make 100 in all; the last counts are 99 and 99 / 2 = 49.
            control.counts(uint64_t(i), uint64_t(i / 2));
        }
        // The returned EndSequence runs on the main thread while isRunning() is still true;
        // finished comes after the flag clears.
        return [&] {
            endOnMainThread = QThread::currentThread() == app().thread();
            runningDuringEnd = runner.isRunning();
        };
    }));
    EXPECT_TRUE(runner.isRunning());
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    EXPECT_TRUE(stepSeen);
    EXPECT_EQ(steps, 100);
    EXPECT_EQ(lastSeen, 99u);
    EXPECT_EQ(lastDeleted, 49u);
    EXPECT_TRUE(endOnMainThread);
    EXPECT_TRUE(runningDuringEnd);
    EXPECT_FALSE(runningAtFinish);
}

TEST(ScanRunner, OneScanAtATimeAndStopEndsTheJob)
{
    app();
    ScanRunner runner;
    std::atomic<bool> started{false};
    bool ended = false;
    auto job = [&](const ScanControl& control) -> ScanRunner::EndSequence {
        started = true;
        while (!control.stopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return [&] { ended = true; };
    };
    ASSERT_TRUE(runner.start(job));
    waitFor(started);
    // A second start while a job runs is refused.
    EXPECT_FALSE(runner.start(job));
    runner.control().stop = true; // Scan Disk chosen during the scan
    ASSERT_TRUE(pumpUntil([&] { return !runner.isRunning(); }));
    EXPECT_TRUE(ended);

    // Cancel in the progress dialog ends a job the same way; the next start clears both flags.
    ended = false;
    started = false;
    ASSERT_TRUE(runner.start(job));
    waitFor(started);
    EXPECT_FALSE(runner.control().stop.load());
    // Clearing running makes stopRequested() true, since this job checks nothing else, and ends it
    // as stop did.
    runner.control().running = false;
    ASSERT_TRUE(pumpUntil([&] { return !runner.isRunning(); }));
    EXPECT_TRUE(ended);

    started = false;
    ASSERT_TRUE(runner.start(job));
    waitFor(started);
    EXPECT_TRUE(runner.control().running.load());
    EXPECT_FALSE(runner.control().stopRequested());
    // Stopped so the runner is not running when it is destroyed at the end of the test.
    runner.control().stop = true;
    ASSERT_TRUE(pumpUntil([&] { return !runner.isRunning(); }));
}

TEST(ScanRunner, ShutdownJoinsTheWorkerAndDropsItsEnd)
{
    app();
    std::atomic<bool> started{false};
    bool ended = false;
    int steps = 0;
    {
        ScanRunner runner;
        QObject::connect(&runner, &ScanRunner::progressStepped, [&](int n) { steps += n; });
        ASSERT_TRUE(runner.start([&](const ScanControl& control) -> ScanRunner::EndSequence {
            control.step();
            started = true;
            // This job leaves only when abandoned, not through stop.
            while (!control.abandoned())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return [&] { ended = true; };
        }));
        waitFor(started);
        // Joins the worker; the step the job made before waiting is not delivered and its
        // EndSequence does not run, even with events processed inside and after the runner's
        // scope.
        runner.abandonAndJoin();
        EXPECT_FALSE(runner.isRunning());
        app().processEvents();
    }
    app().processEvents();
    EXPECT_FALSE(ended);
    EXPECT_EQ(steps, 0);
}

TEST(ScanRunner, DestroyingTheRunnerDuringAScanJoinsIt)
{
    app();
    std::atomic<bool> started{false}, jobReturned{false};
    {
        ScanRunner runner;
        ASSERT_TRUE(runner.start([&](const ScanControl& control) -> ScanRunner::EndSequence {
            started = true;
            while (!control.abandoned())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            jobReturned = true;
            // An empty EndSequence is allowed.
            return {};
        }));
        waitFor(started);
    }
    // The runner's destructor returns only after the job has returned, so jobReturned is already
    // true here.
    EXPECT_TRUE(jobReturned);
    app().processEvents();
}

TEST(ScanRunner, AJobThatThrowsStillEnds)
{
    app();
    ScanRunner runner;
    bool finished = false;
    QObject::connect(&runner, &ScanRunner::finished, [&] { finished = true; });
    // The job throws before returning any EndSequence; finished is still emitted and the runner is
    // no longer running.
    ASSERT_TRUE(runner.start([](const ScanControl&) -> ScanRunner::EndSequence { throw std::bad_alloc(); }));
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    EXPECT_FALSE(runner.isRunning());
}

TEST(ScanRunner, UsesAnOuterControlObjectWhenGivenOne)
{
    app();
    ScanControl outer;
    std::atomic<bool> started{false};
    bool finished = false;
    {
        // The runner works on outer, which is declared first so it outlives the runner.
        ScanRunner runner(&outer);
        QObject::connect(&runner, &ScanRunner::finished, [&] { finished = true; });
        ASSERT_TRUE(runner.start([&](const ScanControl& control) -> ScanRunner::EndSequence {
            started = true;
            while (!control.stopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return {};
        }));
        waitFor(started);
        outer.running = false; // the progress dialog's Cancel, on the outer object
        // Clearing running on the outer object reaches the job's stopRequested() and ends the
        // scan.
        ASSERT_TRUE(pumpUntil([&] { return finished; }));
    }
}

} // namespace
