// What the search shows for the worked four-file example and the edge cases, checked for
// the engine's search and for the plain transcription that the other tests compare with.
#include "engine/SearchTexts.h"
#include "tests/engine/SearchTestSupport.h"
#include "tests/engine/StraightforwardSearch.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Events = std::vector<std::string>;

const std::vector<std::int64_t> exampleSizes{350, 245, 250, 100}; // A, B, C, D

const std::string interim595 = "interim Current Result: 595 bytes (2 files). 99.17% of maximum reached | 0 1";
const std::string interim600 = "interim Current Result: 600 bytes (2 files). 100.00% of maximum reached | 0 2";
const std::string final595 = "final Finished. Result: 595 bytes (2 files). 99.17% of maximum reached | 0 1";
const std::string final600 = "final Finished. Result: 600 bytes (2 files). 100.00% of maximum reached | 0 2";

class Search : public testing::TestWithParam<SearchFunction> {};

TEST_P(Search, WorkedExampleInNormalModeWalksAll24OrderingsOneStepEach)
{
    const RecordingObserver shown = runSearch(GetParam(), {exampleSizes, 600});
    EXPECT_EQ(shown.results(), (Events{interim595, interim600, final600}));
    EXPECT_EQ(shown.steps, 24);
    EXPECT_EQ(shown.lastStepTitle(), "0.24% - ZEPU v0.1");
    // Normal utilization pumps in the pass after each step, that is in every pass here.
    EXPECT_EQ(shown.pumps, 24);
    EXPECT_EQ(shown.events.front(), "started");
    // The interim result of pass 3 comes after that pass's pump and step.
    EXPECT_EQ(shown.events[1], "pump");
    EXPECT_EQ(shown.events[2], "step 0 0.01% - ZEPU v0.1");
    EXPECT_EQ(shown.events[3], interim595);
    EXPECT_EQ(shown.events[7], "step 0 0.03% - ZEPU v0.1");
    EXPECT_EQ(shown.events[8], interim600);
}

TEST_P(Search, WorkedExampleInFastModeStopsAfterTheFirstFillBeyondTheThreshold)
{
    // Item "0": threshold 594, ends at the start of pass 2 with A B.
    const RecordingObserver item0 = runSearch(GetParam(), {exampleSizes, 600, true, "0"});
    EXPECT_EQ(item0.events, (Events{"started", "pump", interim595, "pump", final595}));

    // Item "9": threshold 599.4, ends at the start of pass 4 with A C; the title is untouched.
    const RecordingObserver item9 = runSearch(GetParam(), {exampleSizes, 600, true, "9"});
    EXPECT_EQ(item9.results(), (Events{interim595, interim600, final600}));
    EXPECT_EQ(item9.pumps, 4);
    EXPECT_EQ(item9.steps, 0);
}

TEST_P(Search, NegativeLimitInFastModeEndsBeforeTheFirstOrdering)
{
    // The threshold is negative and the fill starts at 0: the first pass ends the walk
    // right after its pump.
    const RecordingObserver shown = runSearch(GetParam(), {exampleSizes, -600, true, "9"});
    EXPECT_EQ(shown.events, (Events{"started", "pump"}));
}

TEST_P(Search, StopsInThePumpAndReportsTheBestSoFar)
{
    RecordingObserver stopper;
    bool breakflag = false;
    long double frequency = 1; // low: a pump in every pass
    stopper.duringPump = [&](int pump) { breakflag = pump == 3; };
    const auto catalogue = catalogueOf(exampleSizes);
    SearchSettings settings;
    settings.maxsize = 600;
    settings.walk = SearchWalk::literal;
    GetParam()(*catalogue, settings, SearchControl{breakflag, frequency}, stopper);
    EXPECT_EQ(stopper.results(), (Events{interim595, final595}));
    EXPECT_EQ(stopper.steps, 2);
    EXPECT_EQ(stopper.lastStepTitle(), "0.02% - ZEPU v0.1");
}

TEST_P(Search, FollowsAFrequencyChangedInsideThePump)
{
    RecordingObserver observer;
    bool breakflag = false;
    long double frequency = 1;
    observer.duringPump = [&](int pump) {
        if (pump == 2)
            frequency = 1010; // high from now on: no more pumps
    };
    const auto catalogue = catalogueOf(exampleSizes);
    SearchSettings settings;
    settings.maxsize = 600;
    settings.walk = SearchWalk::literal;
    GetParam()(*catalogue, settings, SearchControl{breakflag, frequency}, observer);
    EXPECT_EQ(observer.pumps, 2);
    EXPECT_EQ(observer.steps, 24);
}

INSTANTIATE_TEST_SUITE_P(EngineAndTranscription, Search,
                         testing::Values(&runCombinationSearch, &runStraightforwardSearch),
                         [](const auto &testInfo) { return testInfo.index == 0 ? "Engine" : "Transcription"; });

struct EdgeCase {
    std::string name;
    SearchCase search;
    Events results;
    int steps;
    std::string lastStepTitle;
};

void PrintTo(const EdgeCase &edge, std::ostream *out)
{
    *out << edge.name;
}

class SearchEdgeCase : public testing::TestWithParam<std::tuple<SearchFunction, EdgeCase>> {};

TEST_P(SearchEdgeCase, ShowsWhatTheWindowShows)
{
    const auto &[search, edge] = GetParam();
    const RecordingObserver shown = runSearch(search, edge.search);
    EXPECT_EQ(shown.results(), edge.results);
    EXPECT_EQ(shown.steps, edge.steps);
    EXPECT_EQ(shown.lastStepTitle(), edge.lastStepTitle);
}

const EdgeCase edgeCases[] = {
    {"OneFileEqualToTheLimit",
     {{600}, 600},
     {"interim Current Result: 600 bytes (1 files). 100.00% of maximum reached | 0",
      "final Finished. Result: 600 bytes (1 files). 100.00% of maximum reached | 0"},
     1,
     "0.01% - ZEPU v0.1"},
    {"OneFileLargerThanTheLimit", {{601}, 600}, {}, 1, "0.01% - ZEPU v0.1"},
    {"TotalExactlyTheLimitIsShownAtOnceInCatalogueOrder",
     {{100, 200, 300}, 600},
     {"interim Current Result: 600 bytes (3 files). 100.00% of maximum reached | 0 1 2",
      "final Finished. Result: 600 bytes (3 files). 100.00% of maximum reached | 0 1 2"},
     6,
     "0.06% - ZEPU v0.1"},
    {"ExactlyNinetyPercentIsNoInterimResult",
     {{900, 200}, 1000},
     {"final Finished. Result: 900 bytes (1 files). 90.00% of maximum reached | 0"},
     2,
     "0.02% - ZEPU v0.1"},
    {"FractionalLimit",
     {{3, 5, 7}, 10.5L},
     {"interim Current Result: 10 bytes (2 files). 95.24% of maximum reached | 0 2",
      "final Finished. Result: 10 bytes (2 files). 95.24% of maximum reached | 0 2"},
     6,
     "0.06% - ZEPU v0.1"},
    {"SevenFilesEndAtHalfway",
     {{1, 2, 3, 4, 5, 6, 7}, 20},
     {"interim Current Result: 19 bytes (5 files). 95.00% of maximum reached | 0 1 2 5 6",
      "interim Current Result: 20 bytes (5 files). 100.00% of maximum reached | 0 1 3 5 6",
      "final Finished. Result: 20 bytes (5 files). 100.00% of maximum reached | 0 1 3 5 6"},
     5040,
     "50.40% - ZEPU v0.1"},
    {"EightFilesGetTheEndTitle",
     {{1, 2, 3, 4, 5, 6, 7, 8}, 30},
     {"interim Current Result: 28 bytes (7 files). 93.33% of maximum reached | 0 1 2 3 4 5 6",
      "interim Current Result: 29 bytes (7 files). 96.67% of maximum reached | 0 1 2 3 4 5 7",
      "interim Current Result: 30 bytes (7 files). 100.00% of maximum reached | 0 1 2 3 4 6 7",
      "final Finished. Result: 30 bytes (7 files). 100.00% of maximum reached | 0 1 2 3 4 6 7", "end 100% - ZEPU v0.1"},
     10080,
     "100.00% - ZEPU v0.1"},
    // The four sizes add up beyond 64 bits, where Extended sums round: the order 0 1 3 2 comes
    // to more than 0 1 2 3, although every file fits in both.
    {"SumsBeyond64BitsAreAddedUpInEveryOrdering",
     {{4611686018427387905, 4611686018427387909, 9223372036854775803, 4611686018427387905}, 1e30L},
     {"final Finished. Result: 2.30584300921369E19 bytes (4 files). 0.00% of maximum reached | 0 1 3 2"},
     24,
     "0.24% - ZEPU v0.1"},
    {"FastModeFillEqualToTheThresholdGoesOn",
     {{594, 7, 2}, 600, true, "0"},
     {"interim Current Result: 594 bytes (1 files). 99.00% of maximum reached | 0",
      "interim Current Result: 596 bytes (2 files). 99.33% of maximum reached | 0 2",
      "final Finished. Result: 596 bytes (2 files). 99.33% of maximum reached | 0 2"},
     0,
     ""},
    {"FastModeItem9StopsAbove99Point9",
     {{99950, 100, 30}, 100000, true, "9"},
     {"interim Current Result: 99950 bytes (1 files). 99.95% of maximum reached | 0",
      "final Finished. Result: 99950 bytes (1 files). 99.95% of maximum reached | 0"},
     0,
     ""},
    {"FastModeItem10GoesOnUpTo99Point99",
     {{99950, 100, 30}, 100000, true, "10"},
     {"interim Current Result: 99950 bytes (1 files). 99.95% of maximum reached | 0",
      "interim Current Result: 99980 bytes (2 files). 99.98% of maximum reached | 0 2",
      "final Finished. Result: 99980 bytes (2 files). 99.98% of maximum reached | 0 2"},
     0,
     ""},
};

INSTANTIATE_TEST_SUITE_P(EngineAndTranscription, SearchEdgeCase,
                         testing::Combine(testing::Values(&runCombinationSearch, &runStraightforwardSearch),
                                          testing::ValuesIn(edgeCases)),
                         [](const auto &testInfo) {
                             return std::get<1>(testInfo.param).name +
                                    (std::get<0>(testInfo.param) == &runCombinationSearch ? "_Engine"
                                                                                          : "_Transcription");
                         });

TEST(SearchEightFiles, ReachesTheFullTitleAtOrdering40000)
{
    int stepsBefore100 = 0;
    const RecordingObserver shown = runSearch(&runCombinationSearch, {{1, 2, 3, 4, 5, 6, 7, 8}, 30});
    for (const std::string &event : shown.events) {
        if (event == "step 100 100.00% - ZEPU v0.1")
            break;
        stepsBefore100 += event.starts_with("step ");
    }
    // Step 10000 comes with ordering 40000 (a step every 4 orderings).
    EXPECT_EQ(stepsBefore100, 9999);
}

TEST(SearchPreconditions, RefusesAnEmptyCatalogue)
{
    RecordingObserver observer;
    EXPECT_THROW(runSearch(&runCombinationSearch, {{}, 600}, observer), std::invalid_argument);
}

TEST(ResultStatusText, WritesTheSevenPieces)
{
    EXPECT_EQ(resultStatusText(false, 595, 2, 600), "Current Result: 595 bytes (2 files). 99.17% of maximum reached");
    EXPECT_EQ(resultStatusText(true, 681574400, 17, 681574400),
              "Finished. Result: 681574400 bytes (17 files). 100.00% of maximum reached");
    // The percentage keeps 18 significant digits before it is rounded to two decimals.
    EXPECT_EQ(resultStatusText(true, 2, 1, 3), "Finished. Result: 2 bytes (1 files). 66.67% of maximum reached");
    EXPECT_EQ(resultStatusText(false, 999949, 1, 1000000),
              "Current Result: 999949 bytes (1 files). 99.99% of maximum reached");
    // Sizes beyond 64 bits, possible only with sparse files, fall back to the general format.
    EXPECT_EQ(resultStatusText(true, 0x1p64L, 2, 0x1p65L),
              "Finished. Result: 1.84467440737096E19 bytes (2 files). 50.00% of maximum reached");
}

} // namespace
