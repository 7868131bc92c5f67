// What every walk of the combination search shares: the start, the pump rule, the
// progress steps, the result display and the end. A walk only decides the orderings.
#pragma once

#include "engine/FileCatalogue.h"
#include "engine/SearchObserver.h"
#include "engine/SearchSettings.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

class SearchRun {
public:
    SearchRun(const FileCatalogue &catalogue, const SearchSettings &settings, const SearchControl &control,
              SearchObserver &observer);

    const FileCatalogue &catalogue() const { return catalogue_; }
    long double maxsize() const { return settings_.maxsize; }
    bool fastmode() const { return settings_.fastmode; }
    // The fast-mode stop level; meaningless in normal mode.
    long double threshold() const { return threshold_; }
    // A new best is shown while the walk runs only when it lies above this level.
    long double interimLevel() const { return settings_.maxsize / 100 * 90; }

    // The progress height and one round of messages, before the first pass.
    void start();

    // The opening of every pass, before its ordering: the pump when the rule asks for it,
    // the stop flag, and in normal mode the count with its progress step. True when the walk
    // must end here. The fast-mode threshold is the walk's own test.
    //
    // Most passes neither pump nor step. `quiet`, a local of the walk that starts at 0, holds
    // how many such passes lie ahead; each costs a decrement and the two reads that see a
    // handler's changes, and the counting catches up at the next eventful pass.
    [[gnu::always_inline]] bool openPass(std::uint64_t &quiet)
    {
        if (quiet != 0 && frequencyBits(frequency_) == seenFrequency_) {
            --quiet;
            return breakflag_;
        }
        const PassOpening opening = openEventfulPass(quiet);
        quiet = opening.quietAhead;
        return opening.endWalk;
    }

    // Pumps also whenever this long has passed since the last pump, unless the frequency never
    // pumps: for walks whose progress steps lie too far apart to answer a stop by them.
    void pumpAtLeastEvery(std::chrono::milliseconds interval) { pumpInterval_ = interval; }

    // For walks that pace their own pumps and pass many orderings at once.
    long double frequency() const { return frequency_; }
    bool breakRequested() const { return breakflag_; }
    void processMessages() { observer_.processMessages(); }
    // Orderings per progress step as openPass counts them: the smallest whole count
    // that reaches stepsize, at least 1.
    std::uint64_t stepLimit() const { return stepLimit_; }
    // `count` progress steps shown as one update with the progress they add up to.
    void progressSteps(std::uint64_t count);

    // A new best above the interim level, while the walk goes on.
    void showInterim(long double bestsize, const std::vector<std::uint8_t> &bestfiles);
    // The end, however the walk ended.
    void finish(long double bestsize, const std::vector<std::uint8_t> &bestfiles);

private:
    static_assert(std::numeric_limits<long double>::digits == 64, "long double must be Extended");
    // The ten bytes of an Extended, compared as they are: a change of `frequency` is seen
    // without a floating-point compare in every pass.
    struct FrequencyBits {
        std::uint64_t significand = 0;
        std::uint16_t signAndExponent = 0;
        bool operator==(const FrequencyBits &) const = default;
    };
    static FrequencyBits frequencyBits(const long double &value)
    {
        FrequencyBits bits;
        std::memcpy(&bits.significand, &value, sizeof bits.significand);
        std::memcpy(&bits.signAndExponent, reinterpret_cast<const unsigned char *>(&value) + 8,
                    sizeof bits.signAndExponent);
        return bits;
    }

    struct PassOpening {
        bool endWalk;
        std::uint64_t quietAhead;
    };
    PassOpening openEventfulPass(std::uint64_t quietLeft);
    bool pumpDue();
    std::uint64_t quietPassesAhead() const;
    void followFrequency();
    void progressStep();
    void showResult(bool finalReport, long double bestsize, const std::vector<std::uint8_t> &bestfiles);

    const FileCatalogue &catalogue_;
    const SearchSettings &settings_;
    const bool &breakflag_;
    const long double &frequency_;
    SearchObserver &observer_;
    long double threshold_ = 0;

    // Orderings since the last progress step; exact as an integer up to 2^64, the point
    // where the Extended counter would stop growing too.
    std::uint64_t stepcounter_ = 0;
    std::uint64_t stepLimit_ = 1; // the smallest whole count >= stepsize, at least 1
    double progress_ = 0;

    // The pump rule Round(stepcounter) mod Round(frequency) = 0, kept as the remainder
    // itself so that no pass divides.
    FrequencyBits seenFrequency_;
    bool pumping_ = false;
    std::uint64_t pumpModulus_ = 0;  // |Round(frequency)| while pumping
    std::uint64_t pumpPhase_ = 0;    // stepcounter mod pumpModulus_ while pumping
    std::uint64_t quietGranted_ = 0; // quiet passes the last eventful pass announced

    std::chrono::milliseconds pumpInterval_{0}; // 0: pumps by the rule alone
    std::chrono::steady_clock::time_point lastPump_ = std::chrono::steady_clock::now();
};
