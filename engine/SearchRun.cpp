// The shared parts of every search walk: start, pump rule, progress steps, results, end.
#include "engine/SearchRun.h"

#include "engine/SearchTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

constexpr long double neverPumpingFrequency = 1010; // "high"

// The precision item as a number; "10" stands for 99.99 %, not 100 %.
long double precisionValue(const std::string &item)
{
    if (item == "10")
        return 9.9L;
    int value = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (error != std::errc() || end != item.data() + item.size() || value < 0 || value > 9)
        throw std::invalid_argument("precision item must be one of \"0\" to \"10\": " + item);
    return value;
}

// The smallest whole count c with c >= stepsize, at least 1 (the counter is at least 1 when
// it is compared); a stepsize no count can reach never steps.
std::uint64_t stepLimitFor(long double stepsize)
{
    constexpr long double countRange = 18446744073709551616.0L; // 2^64
    if (stepsize <= 1)
        return 1;
    if (!(stepsize < countRange))
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(std::ceil(stepsize));
}

} // namespace

SearchRun::SearchRun(const FileCatalogue &catalogue, const SearchSettings &settings, const SearchControl &control,
                     SearchObserver &observer)
    : catalogue_(catalogue), settings_(settings), breakflag_(control.breakflag), frequency_(control.frequency),
      observer_(observer), stepLimit_(stepLimitFor(settings.stepsize))
{
    if (settings.fastmode)
        threshold_ = (precisionValue(settings.precisionItem) / 10 + 99) * (settings.maxsize / 100);
    followFrequency();
}

void SearchRun::start()
{
    observer_.searchStarted();
}

SearchRun::PassOpening SearchRun::openEventfulPass(std::uint64_t quietLeft)
{
    if (!settings_.fastmode) {
        // The quiet passes since the last eventful one were counted without a step or pump.
        const std::uint64_t counted = quietGranted_ - quietLeft;
        stepcounter_ += counted;
        if (pumping_) {
            pumpPhase_ += counted; // at most up to the modulus
            if (pumpPhase_ >= pumpModulus_)
                pumpPhase_ -= pumpModulus_;
        }
    }
    quietGranted_ = 0;

    if (!(frequencyBits(frequency_) == seenFrequency_))
        followFrequency();
    if (pumpDue()) {
        observer_.processMessages();
        lastPump_ = std::chrono::steady_clock::now();
    }
    if (breakflag_)
        return {true, 0};
    if (!settings_.fastmode) {
        ++stepcounter_;
        if (pumping_ && ++pumpPhase_ == pumpModulus_)
            pumpPhase_ = 0;
        if (stepcounter_ >= stepLimit_)
            progressStep();
    }
    quietGranted_ = quietPassesAhead();
    return {false, quietGranted_};
}

bool SearchRun::pumpDue()
{
    if (!pumping_)
        return false;
    return pumpPhase_ == 0 ||
           (pumpInterval_.count() != 0 && std::chrono::steady_clock::now() - lastPump_ >= pumpInterval_);
}

// Passes from the next one on in which the counter neither meets a pump nor completes a
// step; in fast mode the counter stays 0, so either every pass pumps or none does. With a
// pump interval the clock is read every few thousand passes.
std::uint64_t SearchRun::quietPassesAhead() const
{
    constexpr std::uint64_t passesBetweenClockReadings = 4096;
    std::uint64_t quiet = std::numeric_limits<std::uint64_t>::max();
    if (!settings_.fastmode)
        quiet = stepcounter_ + 1 < stepLimit_ ? stepLimit_ - 1 - stepcounter_ : 0;
    if (pumping_)
        quiet = std::min(quiet, pumpPhase_ == 0 ? 0 : pumpModulus_ - pumpPhase_);
    if (pumping_ && pumpInterval_.count() != 0)
        quiet = std::min(quiet, passesBetweenClockReadings);
    return quiet;
}

void SearchRun::followFrequency()
{
    const long double frequency = frequency_;
    seenFrequency_ = frequencyBits(frequency);
    pumping_ = false;
    pumpModulus_ = 0;
    if (frequency == neverPumpingFrequency)
        return;
    // Round needs a 64-bit result and the remainder a divisor other than 0; a frequency
    // without both never pumps rather than faulting.
    if (!(std::fabs(frequency) < 0x1p63L))
        return;
    const std::int64_t rounded = std::llrint(frequency);
    if (rounded == 0)
        return;
    pumping_ = true;
    pumpModulus_ =
        rounded < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(rounded) : static_cast<std::uint64_t>(rounded);
    pumpPhase_ = stepcounter_ % pumpModulus_;
}

void SearchRun::progressStep()
{
    if (progress_ < 100)
        progress_ = static_cast<double>(static_cast<long double>(progress_) + 0.01L);
    observer_.progressStep(progressTitle(progress_), static_cast<int>(std::llrint(progress_)));
    stepcounter_ = 0;
    pumpPhase_ = 0;
}

void SearchRun::progressSteps(std::uint64_t count)
{
    if (count == 0)
        return;
    // The steps not shown still add to the progress, which stops growing above 100.
    for (; count > 1 && progress_ < 100; --count)
        progress_ = static_cast<double>(static_cast<long double>(progress_) + 0.01L);
    progressStep();
}

void SearchRun::showInterim(long double bestsize, const std::vector<std::uint8_t> &bestfiles)
{
    showResult(false, bestsize, bestfiles);
}

void SearchRun::finish(long double bestsize, const std::vector<std::uint8_t> &bestfiles)
{
    if (bestsize != 0)
        showResult(true, bestsize, bestfiles);
    if (std::llrint(progress_) == 100)
        observer_.setEndTitle(completedTitle());
}

void SearchRun::showResult(bool finalReport, long double bestsize, const std::vector<std::uint8_t> &bestfiles)
{
    observer_.showResult(resultStatusText(finalReport, bestsize, bestfiles.size(), settings_.maxsize), bestfiles,
                         finalReport);
}
