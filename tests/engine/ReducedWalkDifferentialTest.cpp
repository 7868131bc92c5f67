// The reduced walk against the literal one on thousands of random small catalogues: every
// result, every list, the progress shown before each result and at the end, the end title.
#include "engine/LiteralWalk.h"
#include "engine/ReducedWalk.h"
#include "engine/SearchRun.h"
#include "tests/engine/RecordingObserver.h"
#include "tests/engine/SearchTestSupport.h"
#include "tests/support/DrawnCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Walk = std::function<void(SearchRun &)>;

// Writes down what the window shows, in order, as RecordingObserver does, but keeps each
// progress update only as the last of a run of updates, since the reduced walk may show the
// steps it passes over as one; pumps are only counted.
class TraceObserver : public RecordingObserver {
public:
    void processMessages() override { ++pumps; }
    void progressStep(const std::string &title, int gauge) override
    {
        ++steps;
        const std::string event = "step " + std::to_string(gauge) + " " + title;
        if (!events.empty() && events.back().starts_with("step "))
            events.back() = event;
        else
            events.push_back(event);
    }
};

std::vector<std::string> traceOf(const Walk &walk, const SearchCase &searchCase)
{
    const auto catalogue = catalogueOf(searchCase.sizes);
    const SearchSettings settings = settingsFor(searchCase, *catalogue);
    bool breakflag = false;
    long double frequency = searchCase.frequency;
    TraceObserver observer;
    SearchRun run(*catalogue, settings, SearchControl{breakflag, frequency}, observer);
    run.start();
    walk(run);
    return observer.events;
}

std::string describe(const SearchCase &searchCase)
{
    std::ostringstream text;
    text.precision(21);
    text << "sizes";
    for (const std::int64_t size : searchCase.sizes)
        text << ' ' << size;
    text << ", maxsize " << searchCase.maxsize;
    if (searchCase.fastmode)
        text << ", fast mode with item " << searchCase.precisionItem;
    text << ", frequency " << searchCase.frequency;
    return text.str();
}

// Random catalogues of 1 to 9 files, shaped to meet the rules' edges often.
class CaseMaker {
public:
    explicit CaseMaker(std::uint64_t seed) : random_(seed) {}

    SearchCase next()
    {
        SearchCase made;
        // Eight and nine files make 10080 progress steps each: fewer of them keep the test short.
        const int draw = pick(0, 99);
        const int count = draw < 90 ? 1 + draw % 7 : draw < 97 ? 8 : 9;
        made.sizes = sizes(count);
        made.maxsize = limitFor(made.sizes);
        made.fastmode = pick(0, 2) == 0;
        made.precisionItem = std::to_string(pick(0, 10));
        const long double frequencies[] = {20000000000.0L, 1010, 1};
        made.frequency = frequencies[pick(0, 2)];
        if (made.fastmode && pick(0, 2) == 0)
            made.maxsize = limitWithThresholdAtAFill(made);
        return made;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::int64_t pick64(std::int64_t low, std::int64_t high)
    {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random_);
    }

    std::vector<std::int64_t> sizes(int count)
    {
        std::vector<std::int64_t> made(std::size_t(count), 0);
        switch (pick(0, 12)) {
        case 0: // small sizes: ties everywhere
            for (auto &size : made)
                size = pick64(1, 12);
            break;
        case 1: { // all equal, or two values
            const std::int64_t first = pick64(1, 1000);
            const std::int64_t second = pick(0, 1) ? first : pick64(1, 1000);
            for (auto &size : made)
                size = pick(0, 1) ? first : second;
            break;
        }
        case 2: // one huge file among small ones
            for (auto &size : made)
                size = pick64(1, 1000);
            made[std::size_t(pick(0, count - 1))] = pick64(1000000, 2147483647);
            break;
        case 3: // multiples of a common unit
        {
            const std::int64_t unit = pick64(2, 64);
            for (auto &size : made)
                size = unit * pick64(1, 40);
            break;
        }
        case 4: // byte sizes of real files
            for (auto &size : made)
                size = pick64(1, 2147483647);
            break;
        case 5: // clusters of sums far apart, with long empty stretches between them
            for (auto &size : made)
                size = 100000 * pick64(1, 9) + pick64(0, 50);
            break;
        case 6: // nearly equal sizes, of which only so many fit whatever they are
            for (auto &size : made)
                size = pick64(690000, 700000);
            break;
        case 7: { // runs of two or three sizes between other sizes
            const std::int64_t repeated[] = {pick64(1, 300), pick64(1, 300), pick64(1, 300)};
            for (auto &size : made)
                size = pick(0, 2) ? repeated[pick(0, 2)] : pick64(1, 300);
            break;
        }
        case 8: { // sizes that share a step: one remainder modulo it
            const std::int64_t step = pick64(2, 40);
            const std::int64_t remainder = pick64(0, step - 1);
            for (auto &size : made)
                size = remainder + step * pick64(remainder == 0 ? 1 : 0, 30);
            break;
        }
        case 9: { // whole units plus or minus a little, which the reach counts in coarse units
            const std::int64_t units[] = {100, 1000, 4096};
            const std::int64_t unit = units[pick(0, 2)];
            const std::int64_t little = pick(0, 1) ? 0 : -9;
            for (auto &size : made)
                size = unit * pick64(1, 6) + pick64(little, 9);
            break;
        }
        case 10: // sizes near 2^61 and 2^62, whose totals pass 2^63 from four files on
            for (auto &size : made)
                size = (std::int64_t(1) << pick(60, 61)) + pick64(0, 1000);
            break;
        case 11: { // round sizes plus or minus a few bytes, whose sums are settled digit by digit:
                   // powers of two, or 3, 5 or 7 times one, or 1, 2 or 5 times a power of ten
            const std::int64_t offset = pick(0, 1) ? 3 : 25; // windows of one P, or of several
            const int factors = pick(0, 3);
            const bool decimal = pick(0, 2) == 0;
            const std::int64_t decimalFactors[] = {1, 2, 5};
            for (auto &size : made)
                size = (decimal ? decimalFactors[pick(0, 2)] * (pick(0, 1) ? 1000 : 10000)
                                : (2 * pick64(0, factors) + 1) * (std::int64_t(1) << pick(7, 14))) +
                       pick64(-offset, offset);
            break;
        }
        default:
            for (auto &size : made)
                size = pick64(1, 1000);
            break;
        }
        return made;
    }

    // As the window adds it up: exact up to 2^64.
    long double subsetSum(const std::vector<std::int64_t> &sizes)
    {
        long double sum = 0;
        for (const std::int64_t size : sizes)
            if (pick(0, 1))
                sum += static_cast<long double>(size);
        return sum;
    }

    long double limitFor(const std::vector<std::int64_t> &sizes)
    {
        std::int64_t total = 0;
        bool past63Bits = false;
        for (const std::int64_t size : sizes)
            past63Bits = past63Bits || __builtin_add_overflow(total, size, &total);
        if (past63Bits)
            return subsetSum(sizes) + (pick(0, 1) ? 0 : 0.5L);
        const std::int64_t smallest = *std::min_element(sizes.begin(), sizes.end());
        switch (pick(0, 9)) {
        case 0:
            return static_cast<long double>(total); // all fit exactly
        case 1:
            return static_cast<long double>(pick64(0, smallest - 1)); // below every file
        case 2:
            return 0;
        case 3:
            return pick(0, 1) ? -5 : -0.5L;
        case 4:
            return static_cast<long double>(pick64(0, total)) + (pick(0, 1) ? 0.5L : 0.25L);
        case 5: // some subset at exactly 90 %
            return subsetSum(sizes) / 9 * 10;
        case 6:
            return subsetSum(sizes); // some subset fits exactly
        case 7:
            return static_cast<long double>(total) + pick64(1, 100); // everything fits
        default:
            return static_cast<long double>(pick64(0, total));
        }
    }

    // A limit whose fast-mode threshold equals some subset's sum, as closely as Extended allows.
    long double limitWithThresholdAtAFill(const SearchCase &made)
    {
        const long double item = made.precisionItem == "10" ? 9.9L : std::stold(made.precisionItem);
        const long double sum = subsetSum(made.sizes);
        return sum / (item / 10 + 99) * 100;
    }

    std::mt19937_64 random_;
};

// Every catalogue is walked with the default tuning and with tunings drawn from the ranges beside
// each tunable, which send the small catalogues down the walk's other paths: every bound prepared
// a step at a time or none, the reach as a list, as a bitset or both, budgets that stop it part of
// the way, polls at every node or seldom.
TEST(ReducedWalkDifferential, SameTraceAsTheLiteralWalkOnRandomSmallCatalogues)
{
    CaseMaker maker(20261216);
    std::mt19937_64 tunings(20261217);
    int mismatches = 0;
    for (int run = 0; run < drawnCases(2000) && mismatches < 5; ++run) {
        const SearchCase searchCase = maker.next();
        const auto expected = traceOf(runLiteralWalk, searchCase);
        std::vector<ReducedWalkTuning> tried{ReducedWalkTuning{}};
        for (int draw = 0; draw < 6; ++draw)
            tried.push_back(drawnWalkTuning(tunings));
        for (const ReducedWalkTuning &tuning : tried) {
            const auto actual = traceOf([&tuning](SearchRun &walked) { runReducedWalk(walked, tuning); }, searchCase);
            EXPECT_EQ(actual, expected) << "case " << run << " (" << describeWalkTuning(tuning)
                                        << "): " << describe(searchCase);
            mismatches += actual != expected;
        }
    }
}

// Draws whole numbers between two bounds, both included.
auto drawing(std::mt19937_64 &random)
{
    return [&random](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
}

// The bounds prepared at every chance, a poll after every check, and no reach of the suffixes.
ReducedWalkTuning eagerWithoutReach()
{
    ReducedWalkTuning eager;
    eager.checksBetweenPolls = 1;
    eager.bounds.eager = true;
    eager.bounds.suffixReach = false;
    return eager;
}

// Nine files of nearly one size, of which six or seven fit: behind a prefix of two or three, at
// most four more fit, and with the bounds prepared at every chance the remainders of four-file
// sums settle such blocks, in tables that begin ever earlier in the catalogue.
TEST(ReducedWalkDifferential, SameTraceWhereAtMostFourMoreFilesFitBehindAPrefix)
{
    std::mt19937_64 random(20261218);
    const auto pick = drawing(random);
    const ReducedWalkTuning eager = eagerWithoutReach(); // the blocks are left to the small sets and the remainders
    for (int run = 0; run < drawnCases(150); ++run) {
        SearchCase searchCase;
        const std::int64_t unit = pick(100, 5000);
        for (int file = 0; file < 9; ++file)
            searchCase.sizes.push_back(unit + pick(0, unit / 20));
        long double fitting = 0;
        for (int file = 0, fits = static_cast<int>(pick(6, 7)); file < fits; ++file)
            fitting += static_cast<long double>(searchCase.sizes[std::size_t(pick(0, 8))]);
        searchCase.maxsize = fitting + static_cast<long double>(pick(0, 2)) / 2;
        searchCase.frequency = 1010;
        searchCase.fastmode = run % 4 == 0;
        const auto expected = traceOf(runLiteralWalk, searchCase);
        for (const ReducedWalkTuning &tuning : {eager, ReducedWalkTuning{}}) {
            const auto actual = traceOf([&tuning](SearchRun &walked) { runReducedWalk(walked, tuning); }, searchCase);
            EXPECT_EQ(actual, expected) << "case " << run << " (" << describeWalkTuning(tuning)
                                        << "): " << describe(searchCase);
        }
    }
}

// Nine files, some small and some several times larger, onto the sum of some of them or any size:
// behind a prefix of large files up to eight small ones fit. With the bounds prepared a step at a
// time, lists for blocks of up to two to eight files, and neither the reach nor the four-file sums,
// the lists of the sets that fill such blocks settle them.
TEST(ReducedWalkDifferential, SameTraceWhereListsOfSmallSetsSettleBlocksOfSeveralFiles)
{
    std::mt19937_64 random(20261219);
    const auto pick = drawing(random);
    ReducedWalkTuning eager = eagerWithoutReach();
    eager.bounds.fourSets = false;
    for (int run = 0; run < drawnCases(150); ++run) {
        SearchCase searchCase;
        const std::int64_t unit = pick(100, 5000);
        const int small = static_cast<int>(pick(4, 8));
        for (int file = 0; file < 9; ++file)
            searchCase.sizes.push_back(file < small ? unit + pick(0, unit) : unit * pick(2, 5) + pick(0, unit));
        std::shuffle(searchCase.sizes.begin(), searchCase.sizes.end(), random);
        std::int64_t total = 0;
        long double target = 0;
        for (const std::int64_t size : searchCase.sizes) {
            total += size;
            if (pick(0, 1))
                target += static_cast<long double>(size);
        }
        // The sum of some of them, or anywhere between one file and all of them.
        searchCase.maxsize =
            run % 2 ? target + static_cast<long double>(pick(0, 2)) / 2 : static_cast<long double>(pick(unit, total));
        searchCase.frequency = 1010;
        searchCase.fastmode = run % 4 == 0;
        // Lists up to fewer files than the catalogue holds, where the sets are bounded by the room.
        eager.bounds.smallSetsUpTo = 2 + run % 7;
        const auto expected = traceOf(runLiteralWalk, searchCase);
        for (const ReducedWalkTuning &tuning : {eager, ReducedWalkTuning{}}) {
            const auto actual = traceOf([&tuning](SearchRun &walked) { runReducedWalk(walked, tuning); }, searchCase);
            EXPECT_EQ(actual, expected) << "case " << run << " (" << describeWalkTuning(tuning)
                                        << "): " << describe(searchCase);
        }
    }
}

// Files of whole units with a few small ones, and large files of nearly one size among tiny ones:
// the best possible fill is known from the start (the sums of the whole units and of the rest
// apart, the count of large files that fit), and the walk ends as soon as it shows it.
TEST(ReducedWalkDifferential, SameTraceWhereWholeUnitsOrTwoSizeClassesGiveTheBestFillAtOnce)
{
    std::mt19937_64 random(20261220);
    const auto pick = drawing(random);
    std::mt19937_64 tunings(20261221);
    for (int run = 0; run < 300; ++run) {
        SearchCase searchCase;
        const int count = static_cast<int>(pick(2, run % 10 == 0 ? 8 : 7));
        const bool units = run % 2 == 0;
        const std::int64_t unit = units ? std::int64_t(1) << pick(10, 12) : pick(1000, 5000);
        for (int file = 0; file < count; ++file) {
            const bool large = pick(0, 2) != 0;
            searchCase.sizes.push_back(units ? (large ? unit * pick(1, 6) : pick(1, run % 4 == 0 ? 60 : unit))
                                             : (large ? unit + pick(0, 3) : pick(1, 9)));
        }
        std::int64_t total = 0;
        long double some = 0;
        for (const std::int64_t size : searchCase.sizes) {
            total += size;
            if (pick(0, 1))
                some += static_cast<long double>(size);
        }
        // The sum of some of them, a little more or less, or anywhere up to all of them.
        const std::int64_t nudge = pick(-2, 2);
        searchCase.maxsize = run % 3 == 0 ? some + static_cast<long double>(nudge)
                                          : static_cast<long double>(pick(0, total)) + (pick(0, 1) ? 0.5L : 0);
        searchCase.frequency = 1010;
        searchCase.fastmode = run % 5 == 0;
        searchCase.precisionItem = "3";
        const auto expected = traceOf(runLiteralWalk, searchCase);
        for (const ReducedWalkTuning &tuning : {ReducedWalkTuning{}, drawnWalkTuning(tunings)}) {
            const auto actual = traceOf([&tuning](SearchRun &walked) { runReducedWalk(walked, tuning); }, searchCase);
            EXPECT_EQ(actual, expected) << "case " << run << " (" << describeWalkTuning(tuning)
                                        << "): " << describe(searchCase);
        }
    }
}

} // namespace
