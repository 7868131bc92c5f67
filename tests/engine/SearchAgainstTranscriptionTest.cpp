// The engine's search against the plain transcription on random catalogues, limits, modes,
// pump frequencies and step sizes, with stops and frequency changes made by handlers: every
// pump, progress step and result must come in the same order with the same text.
#include "tests/engine/SearchTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

struct RandomSearch {
    std::vector<std::int64_t> sizes;
    SearchSettings settings;
    long double frequency = 0;
    int stopAtPump = 0;     // 0: never
    int stopAtResult = 0;   // 0: never
    int changeAtPump = 0;   // 0: never
    int changeAtResult = 0; // 0: never
    long double changedFrequency = 0;
};

template <class T>
T pick(std::mt19937_64 &random, std::initializer_list<T> values)
{
    std::uniform_int_distribution<std::size_t> index(0, values.size() - 1);
    return values.begin()[index(random)];
}

RandomSearch randomSearch(std::mt19937_64 &random)
{
    const auto uniform = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    RandomSearch search;
    // Mostly up to 6 files; 7 and 8 now and then for the long walks and their steps.
    const int filecount = int(pick(random, {1, 2, 3, 4, 4, 5, 5, 5, 6, 6, 6, 6, 7, 8}));
    const int sizeKind = int(uniform(0, 2));
    long double total = 0;
    for (int index = 0; index < filecount; ++index) {
        std::int64_t size = 0;
        if (sizeKind == 0)
            size = uniform(1, 20); // many equal fills
        else if (sizeKind == 1)
            size = uniform(1, 4'000'000'000);
        else
            size = (std::int64_t(1) << 61) + uniform(-1000, 1000); // totals beyond 64-bit sums
        search.sizes.push_back(size);
        total += static_cast<long double>(size);
    }

    long double maxsize = 0;
    switch (uniform(0, 6)) {
    case 0: // a sum some subset reaches exactly
        for (const std::int64_t size : search.sizes)
            if (uniform(0, 1) == 1)
                maxsize += static_cast<long double>(size);
        break;
    case 1: // just above or below such a sum
        maxsize = static_cast<long double>(search.sizes[0]) + pick(random, {-0.5L, 0.25L, 0.5L, 0.75L});
        break;
    case 2:
        maxsize = pick(random, {-5.0L, 0.0L, -0.0L, 1e30L, std::numeric_limits<long double>::infinity()});
        break;
    default:
        maxsize = std::floor(total * uniform(30, 110) / 100) + uniform(0, 3) / 4.0L;
        break;
    }
    search.settings.maxsize = maxsize;
    search.settings.walk = SearchWalk::literal;
    search.settings.fastmode = uniform(0, 9) < 3;
    search.settings.precisionItem = std::to_string(uniform(0, 10));
    search.settings.stepsize = pick(random, {stepsizeFor(std::uint8_t(filecount)), stepsizeFor(std::uint8_t(filecount)),
                                             0.0L, 1.0L, 2.5L, 3.0L, 7.0L, 1e30L, -1.0L});
    const std::initializer_list<long double> frequencies{1.0L, 2.0L,  3.0L, 5.0L,    1010.0L, 20000000000.0L,
                                                         0.4L, -3.0L, 2.5L, 1010.4L, 1e25L};
    search.frequency = pick(random, frequencies);
    search.changedFrequency = pick(random, frequencies);
    if (uniform(0, 3) == 0)
        search.stopAtPump = int(uniform(1, 40));
    if (uniform(0, 5) == 0)
        search.stopAtResult = int(uniform(1, 3));
    if (uniform(0, 2) == 0)
        search.changeAtPump = int(uniform(1, 30));
    if (uniform(0, 3) == 0)
        search.changeAtResult = int(uniform(1, 3));
    return search;
}

RecordingObserver run(SearchFunction searchFunction, const RandomSearch &search)
{
    const auto catalogue = catalogueOf(search.sizes);
    bool breakflag = false;
    long double frequency = search.frequency;
    RecordingObserver observer;
    observer.duringPump = [&](int pump) {
        if (pump == search.stopAtPump)
            breakflag = true;
        if (pump == search.changeAtPump)
            frequency = search.changedFrequency;
    };
    observer.duringResult = [&](int result) {
        if (result == search.stopAtResult)
            breakflag = true;
        if (result == search.changeAtResult)
            frequency = search.changedFrequency;
    };
    searchFunction(*catalogue, search.settings, SearchControl{breakflag, frequency}, observer);
    return observer;
}

TEST(SearchAgainstTranscription, ShowsTheSameInTheSameOrder)
{
    std::mt19937_64 random(1216);
    for (int round = 0; round < 300; ++round) {
        const RandomSearch search = randomSearch(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(search.sizes.size()) +
                     " files, maxsize " + std::to_string(double(search.settings.maxsize)) +
                     (search.settings.fastmode ? ", fast " + search.settings.precisionItem : "") + ", frequency " +
                     std::to_string(double(search.frequency)) + ", stepsize " +
                     std::to_string(double(search.settings.stepsize)));
        const RecordingObserver engine = run(&runCombinationSearch, search);
        const RecordingObserver transcription = run(&runStraightforwardSearch, search);
        ASSERT_EQ(engine.events, transcription.events);
    }
}

} // namespace
