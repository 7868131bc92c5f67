// When a walk that jumps over blocks of orderings lets the window handle its messages, so
// that each utilization level keeps its intent: "high" never, "normal" at every progress
// step, every new best and every 100 ms, "low" at every new best and every millisecond.
#pragma once

#include "engine/SearchRun.h"

#include <chrono>

class PumpPacer {
public:
    explicit PumpPacer(SearchRun &run);

    // Each returns true when a stop has been asked for, after pumping if the level says so.
    // A new best has just been shown: the window shows it at once, also in fast mode, which
    // has no progress steps to pump at.
    bool atNewBest();
    // The progress display has just moved on.
    bool atProgressStep();
    // Called every few thousand nodes of the walk or steps of a long computation.
    bool atIntervalCheck();

private:
    using Clock = std::chrono::steady_clock;
    static constexpr long double highFrequency = 1010;
    static constexpr long double lowFrequency = 1;
    enum class Level { high, normal, low };

    Level level() const;
    bool pump();

    SearchRun &run_;
    Clock::time_point lastPump_;
};
