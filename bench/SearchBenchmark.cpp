// Orderings per second of the literal walk, against a plain transcription that rebuilds
// and refills every ordering, for complete walks over 10, 11 and 12 files.
#include "engine/CombinationSearch.h"
#include "engine/Factorial.h"
#include "tests/engine/StraightforwardSearch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

class CountingObserver : public SearchObserver {
public:
    int results = 0;
    void searchStarted() override {}
    void processMessages() override {}
    void progressStep(const std::string &, int) override {}
    void showResult(const std::string &, const std::vector<std::uint8_t> &, bool) override { ++results; }
    void setEndTitle(const std::string &) override {}
};

// Files of 3 to 12 MB, the same for every run; the requested size is half their total, so
// fills end around the middle of each ordering.
std::unique_ptr<FileCatalogue> realisticCatalogue(int filecount)
{
    auto catalogue = std::make_unique<FileCatalogue>();
    std::mt19937_64 generator(20261216);
    std::uniform_int_distribution<std::int64_t> size(3'000'000, 12'000'000);
    for (int index = 0; index < filecount; ++index) {
        catalogue->filesizes[std::size_t(index)] = size(generator);
        catalogue->totalsize += static_cast<long double>(catalogue->filesizes[std::size_t(index)]);
    }
    catalogue->filecount = static_cast<std::uint8_t>(filecount);
    return catalogue;
}

void completeWalk(benchmark::State &state, SearchFunction search, bool progressSteps = true)
{
    const int filecount = static_cast<int>(state.range(0));
    const auto catalogue = realisticCatalogue(filecount);
    SearchSettings settings;
    settings.maxsize = std::floor(catalogue->totalsize / 2);
    // Without steps the figure is the walk alone; each step formats a title.
    settings.stepsize = progressSteps ? stepsizeFor(catalogue->filecount) : 1e30L;
    settings.walk = SearchWalk::literal;
    const bool breakflag = false;
    const long double frequency = 1010; // high: no pumps
    for (auto _ : state) {
        CountingObserver observer;
        search(*catalogue, settings, SearchControl{breakflag, frequency}, observer);
        benchmark::DoNotOptimize(observer.results);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Factorial(catalogue->filecount)));
}

void LiteralWalk(benchmark::State &state)
{
    completeWalk(state, &runCombinationSearch);
}
void LiteralWalkWithoutSteps(benchmark::State &state)
{
    completeWalk(state, &runCombinationSearch, false);
}
void Transcription(benchmark::State &state)
{
    completeWalk(state, &runStraightforwardSearch);
}

BENCHMARK(LiteralWalk)->DenseRange(10, 12)->Unit(benchmark::kMillisecond);
BENCHMARK(LiteralWalkWithoutSteps)->DenseRange(10, 12)->Unit(benchmark::kMillisecond);
BENCHMARK(Transcription)->DenseRange(10, 12)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
