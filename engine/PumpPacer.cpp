// Pumps by utilization level; the level is read afresh each time, since a handler run inside
// a pump may change it.
#include "engine/PumpPacer.h"

namespace {
constexpr auto normalInterval = std::chrono::milliseconds(100);
constexpr auto lowInterval = std::chrono::milliseconds(1);
} // namespace

PumpPacer::PumpPacer(SearchRun &run) : run_(run), lastPump_(Clock::now()) {}

PumpPacer::Level PumpPacer::level() const
{
    const long double frequency = run_.frequency();
    if (frequency == highFrequency)
        return Level::high;
    return frequency == lowFrequency ? Level::low : Level::normal;
}

bool PumpPacer::pump()
{
    run_.processMessages();
    lastPump_ = Clock::now();
    return run_.breakRequested();
}

bool PumpPacer::atNewBest()
{
    return level() != Level::high ? pump() : run_.breakRequested();
}

bool PumpPacer::atProgressStep()
{
    return level() == Level::normal ? pump() : run_.breakRequested();
}

bool PumpPacer::atIntervalCheck()
{
    const Level current = level();
    if (current == Level::high)
        return run_.breakRequested();
    const auto interval = current == Level::low ? Clock::duration(lowInterval) : Clock::duration(normalInterval);
    if (Clock::now() - lastPump_ >= interval)
        return pump();
    return run_.breakRequested();
}
