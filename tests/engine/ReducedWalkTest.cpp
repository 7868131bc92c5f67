// The reduced walk where the literal walk cannot follow: large catalogues, the end of a
// complete walk from 24 files on, stops inside the pump, and pumping by utilization.
#include "engine/ReducedWalk.h"
#include "engine/LiteralWalk.h"
#include "engine/SearchRun.h"
#include "tests/engine/SearchTestSupport.h"
#include "tests/support/SubsetSumOracle.h"

#include <gtest/gtest.h>

#include <random>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

namespace {

using Events = std::vector<std::string>;

struct Outcome {
    RecordingObserver shown;
    bool breakflag = false;
};

// Runs the reduced walk as the search would; `duringPump` may stop it or change `frequency`.
void runReduced(const SearchCase &searchCase, RecordingObserver &observer, bool &breakflag, long double &frequency,
                const ReducedWalkTuning &tuning = {})
{
    const auto catalogue = catalogueOf(searchCase.sizes);
    const SearchSettings settings = settingsFor(searchCase, *catalogue);
    SearchRun run(*catalogue, settings, SearchControl{breakflag, frequency}, observer);
    run.start();
    runReducedWalk(run, tuning);
}

RecordingObserver runReduced(const SearchCase &searchCase, const ReducedWalkTuning &tuning = {})
{
    RecordingObserver observer;
    bool breakflag = false;
    long double frequency = searchCase.frequency;
    runReduced(searchCase, observer, breakflag, frequency, tuning);
    return observer;
}

class CompleteWalk : public testing::TestWithParam<int> {};

// With 8 or more files a complete walk ends on the full title, also where n! outgrows every
// counter.
TEST_P(CompleteWalk, EndsOnTheFullTitleAndGauge)
{
    const std::vector<std::int64_t> sizes(std::size_t(GetParam()), 10);
    const RecordingObserver shown = runReduced({sizes, 55});
    EXPECT_EQ(shown.results(),
              (Events{"interim Current Result: 50 bytes (5 files). 90.91% of maximum reached | 0 1 2 3 4",
                      "final Finished. Result: 50 bytes (5 files). 90.91% of maximum reached | 0 1 2 3 4",
                      "end 100% - ZEPU v0.1"}));
    ASSERT_FALSE(shown.events.empty());
    EXPECT_EQ(shown.lastStepTitle(), "100.00% - ZEPU v0.1");
    EXPECT_EQ(shown.events[shown.events.size() - 3], "step 100 100.00% - ZEPU v0.1");
}

INSTANTIATE_TEST_SUITE_P(LargeCatalogues, CompleteWalk, testing::Values(12, 23, 24, 60, 254));

TEST(ReducedWalk, StopRequestedInAPumpReportsTheBestSoFar)
{
    // Low utilization pumps after every new best: A B (595), then A C (600). A stop asked for
    // in the first pump ends the walk before A C is evaluated.
    RecordingObserver observer;
    bool breakflag = false;
    long double frequency = 1;
    observer.duringPump = [&](int pump) { breakflag = pump == 1; };
    runReduced({{350, 245, 250, 100}, 600}, observer, breakflag, frequency);
    EXPECT_EQ(observer.pumps, 1);
    EXPECT_EQ(observer.results(),
              (Events{"interim Current Result: 595 bytes (2 files). 99.17% of maximum reached | 0 1",
                      "final Finished. Result: 595 bytes (2 files). 99.17% of maximum reached | 0 1"}));
}

TEST(ReducedWalk, StopAskedForBeforeTheWalkEvaluatesNothing)
{
    RecordingObserver observer;
    bool breakflag = true;
    long double frequency = 20000000000.0L;
    runReduced({{350, 245, 250, 100}, 600}, observer, breakflag, frequency);
    EXPECT_EQ(observer.events, (Events{"started"}));
}

// Sizes that add up beyond 64 bits leave the walk to the one-by-one walk, whose progress steps
// then lie ages apart: at "normal" it pumps by the clock as well, so that a stop is answered.
TEST(ReducedWalk, SumsBeyond64BitsStillAnswerAStopAtNormal)
{
    std::vector<std::int64_t> sizes;
    for (int file = 0; file < 30; ++file)
        sizes.push_back((std::int64_t(1) << 60) + file);
    RecordingObserver observer;
    bool breakflag = false;
    long double frequency = 20000000000.0L;
    observer.duringPump = [&](int pump) { breakflag = pump == 2; };
    runReduced({sizes, 1e30L}, observer, breakflag, frequency);
    EXPECT_EQ(observer.pumps, 2);
    ASSERT_FALSE(observer.results().empty());
    EXPECT_TRUE(observer.results().back().starts_with("final Finished. Result: ")) << observer.results().back();
}

// Where the memory for a bound cannot be had, the walk goes on without it and shows the same.
TEST(ReducedWalk, BoundsWhoseMemoryCannotBeHadAreNotUsed)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
#else
    std::mt19937_64 random(31);
    std::vector<std::int64_t> sizes;
    std::int64_t total = 0;
    for (int file = 0; file < 16; ++file) {
        sizes.push_back(std::int64_t(random() % 64 + 32) * 1048576 + std::int64_t(random() % 1000));
        total += sizes.back();
    }
    const SearchCase halfTotal{sizes, static_cast<long double>(total / 2)};
    // The bitset, over 64 MB here, is asked for at once. Blocks that large always come from
    // the system, never from memory the allocator already holds, so the limit below stops it.
    constexpr std::size_t bitsetBytes = std::size_t(64) << 20;
    ReducedWalkTuning bitset;
    bitset.checksBetweenPolls = 1;
    bitset.bounds.eager = true;
    bitset.bounds.reachForm = SuffixReach::Form::bitsetOnly;
    const Events expected = runReduced(halfTotal, bitset).results();
    ASSERT_FALSE(expected.empty());

    int results[2];
    ASSERT_EQ(::pipe(results), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Room for some more megabytes of address space than the process holds now.
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const auto room = static_cast<rlim_t>(pages * ::sysconf(_SC_PAGESIZE) + (16 << 20));
        const rlimit limit{room, room};
        ::setrlimit(RLIMIT_AS, &limit);
        std::string shown;
        try {
            std::vector<char> bitsetSized(bitsetBytes);
            shown = "the limit left room for the bitset";
        } catch (const std::bad_alloc &) {
            for (const std::string &event : runReduced(halfTotal, bitset).results())
                shown += event + "\n";
        }
        const bool written = ::write(results[1], shown.data(), shown.size()) == ssize_t(shown.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(results[1]);
    std::string shown;
    std::array<char, 4096> buffer{};
    for (ssize_t count = 0; (count = ::read(results[0], buffer.data(), buffer.size())) > 0;)
        shown.append(buffer.data(), std::size_t(count));
    ::close(results[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string expectedText;
    for (const std::string &event : expected)
        expectedText += event + "\n";
    EXPECT_EQ(shown, expectedText);
#endif
}

TEST(ReducedWalk, PumpsByUtilizationLevel)
{
    const SearchCase example{{350, 245, 250, 100}, 600};
    SearchCase high = example;
    high.frequency = 1010;
    EXPECT_EQ(runReduced(high).pumps, 0);

    // Normal: a pump after every progress update but the last, at the end, and after every
    // new best (A B, then A C).
    const RecordingObserver normal = runReduced(example);
    EXPECT_EQ(normal.steps, 3);
    EXPECT_EQ(normal.pumps, 2 + 2);
    // In fast mode, without progress steps, after every new best.
    SearchCase fast = example;
    fast.fastmode = true;
    const RecordingObserver fastNormal = runReduced(fast);
    EXPECT_EQ(fastNormal.steps, 0);
    EXPECT_EQ(fastNormal.pumps, 2);

    // Low pumps after every new best as well.
    SearchCase low = example;
    low.frequency = 1;
    EXPECT_EQ(runReduced(low).pumps, 2);

    // A handler switching to "high" inside the pump ends all pumping.
    RecordingObserver observer;
    bool breakflag = false;
    long double frequency = 1;
    observer.duringPump = [&](int) { frequency = 1010; };
    runReduced(example, observer, breakflag, frequency);
    EXPECT_EQ(observer.pumps, 1);
}

// The lexicographically smallest increasing index sequence among the subsets with the
// largest sum within the limit, by trying every subset.
std::vector<std::uint8_t> bestSubset(const std::vector<std::int64_t> &sizes, std::int64_t limit)
{
    std::int64_t best = 0;
    std::vector<std::uint8_t> chosen;
    for (const ListedSubset &subset : everySubset(sizes)) {
        std::vector<std::uint8_t> files;
        for (std::size_t bit = 0; bit < sizes.size(); ++bit)
            if ((subset.members >> bit & 1) != 0)
                files.push_back(static_cast<std::uint8_t>(bit));
        if (subset.count > 0 && subset.sum <= limit && (subset.sum > best || (subset.sum == best && files < chosen))) {
            best = subset.sum;
            chosen = files;
        }
    }
    return chosen;
}

std::vector<std::uint8_t> finalFiles(const RecordingObserver &shown)
{
    std::vector<std::uint8_t> files;
    for (const std::string &event : shown.events)
        if (event.starts_with("final ")) {
            std::istringstream list(event.substr(event.find('|') + 1));
            int index = 0;
            while (list >> index)
                files.push_back(static_cast<std::uint8_t>(index));
        }
    return files;
}

// Beyond the literal walk's reach, the outcome is the smallest best subset, whatever the tuning
// drawn from its ranges: bounds from the sorted sizes alone, the sums of small sets, the reach of
// the suffixes as a list or a bitset, prepared at once or along the way, within any budget.
TEST(ReducedWalk, EndsOnTheSmallestBestSubsetOfHardCatalogues)
{
    std::mt19937_64 random(29);
    std::mt19937_64 tunings(43);
    for (int trial = 0; trial < 12; ++trial) {
        const int count = 14 + trial % 5;
        std::vector<std::int64_t> sizes(std::size_t(count), 0);
        std::int64_t total = 0;
        for (auto &size : sizes) {
            // Large odd units plus noise, or even sizes under an odd limit: few exact fits.
            size = trial % 2 ? 1009 * std::int64_t(random() % 20 + 1) + std::int64_t(random() % 50)
                             : 2 * std::int64_t(random() % 50000 + 1);
            total += size;
        }
        const std::int64_t limit = total / 2 | 1;
        const std::vector<std::uint8_t> expected = bestSubset(sizes, limit);
        EXPECT_EQ(finalFiles(runReduced({sizes, static_cast<long double>(limit)})), expected) << "trial " << trial;
        for (int draw = 0; draw < 5; ++draw) {
            const ReducedWalkTuning tuning = drawnWalkTuning(tunings);
            EXPECT_EQ(finalFiles(runReduced({sizes, static_cast<long double>(limit)}, tuning)), expected)
                << "trial " << trial << ", " << describeWalkTuning(tuning);
        }
    }
}

} // namespace
