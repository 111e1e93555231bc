// The progress arithmetic of a record sweep: the dialog's bar has 50 steps, taken as the count of
// records examined passes each fiftieth of the records to examine.
#pragma once

#include <cstdint>

class SweepProgress {
public:
    static constexpr uint64_t kSteps = 50;

    explicit SweepProgress(uint64_t recordsToExamine)
        : step_(recordsToExamine / kSteps == 0 ? 1 : recordsToExamine / kSteps)
    {
    }

    // True when `recordsSeen` lies in a step the bar has not shown yet; the caller steps it once.
    bool advance(uint64_t recordsSeen)
    {
        const uint64_t number = recordsSeen / step_;
        if (number == last_)
            return false;
        last_ = number;
        return true;
    }

    uint64_t recordsPerStep() const { return step_; }

private:
    uint64_t step_;
    uint64_t last_ = 0;
};
