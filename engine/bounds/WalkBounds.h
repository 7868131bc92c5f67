// What the reduced walk knows of the files after a prefix: whether they can still add up to
// something within a range. Bounds from the sorted sizes, the sizes' remainders and, where the
// sizes lie close to round numbers, their sums digit by digit hold from the start; exact ones,
// the sums of small sets and the reach of the suffixes, are prepared while the walk goes on,
// each once the walk has spent about what it costs, the remainders of four-file sums only where
// blocks that four files fill take much of the walk, the reach only while what it rules out pays
// for it, and all within the search's memory budget.
#pragma once

#include "engine/bounds/CoarseUnits.h"
#include "engine/bounds/FittingSizes.h"
#include "engine/bounds/FourSetResidues.h"
#include "engine/bounds/MemoryBudget.h"
#include "engine/bounds/NearRoundSizes.h"
#include "engine/bounds/SharedStep.h"
#include "engine/bounds/SmallSubsetSums.h"
#include "engine/bounds/SuffixReach.h"
#include "subsetsum/KeepGoing.h"
#include "subsetsum/TunableRange.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

struct WalkBoundsTuning {
    // The bounds may take this many times the walk's own time.
    double share = 1;
    // Prepare the next bound at every chance, whatever it costs (tests).
    bool eager = false;
    // The most files a block may admit for the sums of its sets to be listed (2 and more, as far
    // as the sets stay few; 0 lists none).
    int smallSetsUpTo = 16;
    // The remainders of the sums of four files, where the lists of small sets stop at three.
    bool fourSets = true;
    bool suffixReach = true;
    SuffixReach::Form reachForm = SuffixReach::Form::automatic;
    // One in so many of the blocks that only the reach rules out is gone through all the same,
    // for at most so many checks, while that takes no more than this share of the walk's.
    std::uint64_t measureOneIn = 32;
    std::uint64_t measuredChecks = std::uint64_t(1) << 14;
    double measuringShare = 1.0 / 16;
    // Bytes the bounds may hold; by default the budget for the requested size.
    std::optional<std::size_t> memoryBytes;
};

// The walk shows the same within these, however the bounds are paced, formed and budgeted.
inline constexpr std::tuple walkBoundsTuningRanges{
    TunableRange<WalkBoundsTuning, double>{"share", &WalkBoundsTuning::share, 0, 8},
    TunableRange<WalkBoundsTuning, bool>{"eager", &WalkBoundsTuning::eager, false, true},
    TunableRange<WalkBoundsTuning, int>{"smallSetsUpTo", &WalkBoundsTuning::smallSetsUpTo, 0, 16},
    TunableRange<WalkBoundsTuning, bool>{"fourSets", &WalkBoundsTuning::fourSets, false, true},
    TunableRange<WalkBoundsTuning, bool>{"suffixReach", &WalkBoundsTuning::suffixReach, false, true},
    TunableRange<WalkBoundsTuning, SuffixReach::Form>{"reachForm", &WalkBoundsTuning::reachForm,
                                                      SuffixReach::Form::automatic,
                                                      SuffixReach::Form::bitsetMarkedPerWord},
    TunableRange<WalkBoundsTuning, std::uint64_t>{"measureOneIn", &WalkBoundsTuning::measureOneIn, 1, 1024},
    TunableRange<WalkBoundsTuning, std::uint64_t>{"measuredChecks", &WalkBoundsTuning::measuredChecks, 0,
                                                  std::uint64_t(1) << 20},
    TunableRange<WalkBoundsTuning, double>{"measuringShare", &WalkBoundsTuning::measuringShare, 0, 16},
    TunableRange<WalkBoundsTuning, std::optional<std::size_t>>{"memoryBytes", &WalkBoundsTuning::memoryBytes, 0,
                                                               std::size_t(1) << 30},
};

class WalkBounds {
public:
    using Sum = std::int64_t;
    using Clock = std::chrono::steady_clock;

    // `limit` >= 0 is the largest fill that fits; `maxsize` the requested size it comes from.
    WalkBounds(std::span<const Sum> sizes, Sum limit, long double maxsize, const WalkBoundsTuning &tuning);

    // Whether the walk goes through a block. A few of the blocks that only the reach rules out
    // are gone through all the same, though they hold nothing better, to measure what ruling
    // them out saves: the reach grows only while that pays for it.
    struct Answer {
        bool goThrough = false;
        bool measuring = false;
        explicit operator bool() const { return goThrough; }
    };

    // Whether a nonempty set of the files from `index` on may lift a prefix of `sum` (the sum of
    // files that fit together) above `best` (>= sum) and within the limit: false only when none
    // does.
    Answer anyAddition(int index, Sum sum, Sum best) const;
    // The walk went through a block to measure the reach, as anyAddition() asked, looking at
    // `checks` prefixes and children.
    void measured(std::uint64_t checks);
    // No fill exceeds this: the largest sum within the limit that some number of files that
    // fit together may have by the remainders of their sizes or by the digits of round sizes,
    // by the counts of two classes of sizes that fit, the largest fill itself where the sizes
    // are whole units but for a small rest, and once the reach covers every file.
    Sum unbeatable() const { return unbeatable_; }

    // Prepares what the walk's own time so far pays for, `elapsed` being the time since the
    // walk began, bounds included, in which it looked at `checks` prefixes and children.
    // False when a stop came meanwhile.
    bool invest(Clock::duration elapsed, std::uint64_t checks, const KeepGoing &keepGoing);

private:
    enum class Kind { smallSets, fourSets, reach };
    struct Step {
        Kind kind;
        std::chrono::nanoseconds estimate;
        std::chrono::nanoseconds cost; // the estimate as the last step of its kind fared
    };
    // The time a kind of bound took; for the reach also how often it was asked where the
    // cheaper bounds left a block open, the blocks it alone ruled out, those of them gone
    // through to measure it and the checks those took.
    struct Preparation {
        Clock::duration spent{};
        double pace = 1; // what the last step took against its estimate
        std::uint64_t consulted = 0;
        std::uint64_t settled = 0;
        std::uint64_t measured = 0;
        std::uint64_t measuredChecks = 0;
    };
    Sum largestByRemainders() const;
    Sum largestByClassesAndUnits();
    std::vector<Sum> reachSizes() const;
    std::optional<Step> nextStep(Clock::duration walked) const;
    bool affordable(std::chrono::nanoseconds cost, Clock::duration walked) const;
    bool reachPays(std::chrono::nanoseconds cost, Clock::duration walked) const;
    bool reachSettlesNothing() const;
    bool fourSetsWanted() const;
    int fourSetsFrom() const;
    Answer settledByReach() const;
    static std::chrono::nanoseconds paced(std::chrono::nanoseconds estimate, const Preparation &kind);
    bool smallSetsPay(int most, std::chrono::nanoseconds cost, Clock::duration walked) const;
    std::uint64_t smallSetsExpected(int most) const;
    bool listSmallSets(const KeepGoing &keepGoing);
    bool writeFourSets(const KeepGoing &keepGoing);
    bool growReach(const KeepGoing &keepGoing);

    std::span<const Sum> sizes_;
    const Sum limit_;
    const WalkBoundsTuning tuning_;
    const int count_;
    MemoryBudget budget_;
    FittingSizes fitting_;
    SharedStep steps_;
    NearRoundSizes roundSizes_;
    Sum unbeatable_;
    // The reach counts in coarse units where they shrink its sums.
    CoarseUnits units_;
    Sum reachLimit_;
    std::vector<Sum> reachSizes_;
    Clock::duration invested_{};
    Preparation smallSetsPrepared_;
    Preparation fourSetsPrepared_;
    mutable Preparation reachPrepared_;
    int smallSetsTried_ = 0;                // the most files of the last list tried
    std::size_t smallSetsListedBefore_ = 0; // the sets of the list before the one kept
    std::optional<SmallSubsetSums> smallSets_;
    // Per count of files a block admits, the checks that going through the blocks that no bound
    // settled took.
    mutable std::array<std::uint64_t, 17> admittingChecks_{};
    std::optional<FourSetResidues> fourSets_;
    int fourSetsTriedFrom_ = 255; // where the last table tried began
    // The distinct sizes from each index on: the walk goes through a block by the first file of
    // each size after its prefix.
    std::vector<int> distinctFrom_;
    // Before the table of four-file sums: per index, the blocks after it that admit four more
    // files and that only such a table settles, and the checks going through them takes.
    mutable std::array<std::uint64_t, 255> fourFileBlocksAt_{};
    mutable std::uint64_t fourFileBlockChecks_ = 0;
    std::optional<SuffixReach> reach_;
    std::uint64_t checks_ = 0; // the walk's, at the last invest()
};
