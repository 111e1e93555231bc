// Worker thread, queued progress and end sequence of a scan.
#include "app/progress/ScanRunner.h"

#include <QMetaObject>

#include <exception>
#include <utility>

ScanRunner::ScanRunner(ScanControl* control, QObject* parent)
    : QObject(parent), control_(control != nullptr ? *control : ownControl_)
{
    control_.onStep = [this] { postStep(); };
    control_.onCounts = [this](uint64_t seen, uint64_t deleted) { postCounts(seen, deleted); };
}

ScanRunner::~ScanRunner()
{
    abandonAndJoin();
}

bool ScanRunner::start(Job job)
{
    if (running_ || !job)
        return false;
    joinWorker(); // the previous worker has posted its end and is returning
    control_.stop = false;
    control_.running = true;
    control_.abandon = false;
    pendingSteps_ = 0;
    countsPosted_ = false;
    const uint64_t generation = ++generation_;
    postedGeneration_ = generation;
    running_ = true;
    worker_ = std::thread([this, generation, job = std::move(job)] {
        EndSequence end;
        try {
            end = job(control_);
        } catch (const std::exception&) {
            // The job could not finish (out of memory): the scan still ends on the main thread.
        }
        QMetaObject::invokeMethod(this, [this, generation, end = std::move(end)] { deliverEnd(generation, end); },
                                  Qt::QueuedConnection);
    });
    return true;
}

void ScanRunner::abandonAndJoin()
{
    // Without a worker the control object is not touched: an outer one may already be gone.
    if (worker_.joinable()) {
        control_.stop = true;
        control_.abandon = true;
        joinWorker();
    }
    ++generation_; // what the worker posted is dropped
    running_ = false;
}

void ScanRunner::joinWorker()
{
    if (worker_.joinable())
        worker_.join();
}

void ScanRunner::postStep()
{
    const uint64_t generation = postedGeneration_;
    if (pendingSteps_.fetch_add(1) == 0)
        QMetaObject::invokeMethod(this, [this, generation] { deliverSteps(generation); }, Qt::QueuedConnection);
}

void ScanRunner::postCounts(uint64_t seen, uint64_t deleted)
{
    {
        std::lock_guard lock(countsMutex_);
        latestSeen_ = seen;
        latestDeleted_ = deleted;
    }
    const uint64_t generation = postedGeneration_;
    if (!countsPosted_.exchange(true))
        QMetaObject::invokeMethod(this, [this, generation] { deliverCounts(generation); }, Qt::QueuedConnection);
}

void ScanRunner::deliverSteps(uint64_t generation)
{
    const int steps = pendingSteps_.exchange(0);
    if (generation == generation_ && steps > 0)
        emit progressStepped(steps);
}

void ScanRunner::deliverCounts(uint64_t generation)
{
    countsPosted_ = false;
    uint64_t seen, deleted;
    {
        std::lock_guard lock(countsMutex_);
        seen = latestSeen_;
        deleted = latestDeleted_;
    }
    if (generation == generation_)
        emit countsChanged(seen, deleted);
}

void ScanRunner::deliverEnd(uint64_t generation, const EndSequence& end)
{
    if (generation != generation_)
        return;
    if (end)
        end();
    running_ = false; // the very last step: the end sequence has run
    joinWorker();
    emit finished();
}
