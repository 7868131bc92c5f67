// How the window would fare while the reduced walk works on catalogues that keep it busy:
// the longest stretch without a message pump at each utilization level, how soon a stop
// asked for in a pump ends the walk, and how many results were shown before it.
#include "Factorial.h"
#include "ReducedWalk.h"
#include "SearchRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t megabyte = 1024 * 1024;

struct Case {
    std::string name;
    std::vector<std::int64_t> sizes;
    long double maxsize;
};

std::vector<Case> cases()
{
    std::mt19937_64 random(2026);
    const auto uniform = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    std::vector<Case> made;
    for (const int count : {60, 100, 254}) {
        Case unitNoise{"1 MB units + noise, " + std::to_string(count) + " files", {}, 0};
        std::int64_t total = 0;
        for (int file = 0; file < count; ++file) {
            unitNoise.sizes.push_back(uniform(1, 16) * megabyte + uniform(0, 999));
            total += unitNoise.sizes.back();
        }
        unitNoise.maxsize = static_cast<long double>(total / 2 / megabyte * megabyte);
        made.push_back(unitNoise);
    }
    for (const int count : {60, 100}) {
        Case random31{"31-bit random, " + std::to_string(count) + " files", {}, 0};
        std::int64_t total = 0;
        for (int file = 0; file < count; ++file) {
            random31.sizes.push_back(uniform(1, 2147483647));
            total += random31.sizes.back();
        }
        random31.maxsize = static_cast<long double>(total / 2);
        made.push_back(random31);
    }
    return made;
}

class TimingObserver : public SearchObserver {
public:
    TimingObserver(bool &breakflag, Clock::duration stopAfter)
        : breakflag_(breakflag), stopAfter_(stopAfter), start_(Clock::now()), lastPump_(start_)
    {
    }

    void searchStarted() override {}
    void processMessages() override
    {
        const Clock::time_point now = Clock::now();
        longestGap = std::max(longestGap, now - lastPump_);
        gapsOverTwoMilliseconds += now - lastPump_ > std::chrono::milliseconds(2);
        lastPump_ = now;
        ++pumps;
        if (!breakflag_ && now - start_ >= stopAfter_) {
            breakflag_ = true;
            stoppedAt = now;
        }
    }
    void progressStep(const std::string &, int) override {}
    void showResult(const std::string &, const std::vector<std::uint8_t> &, bool finalReport) override
    {
        if (!finalReport)
            ++interimResults;
    }
    void setEndTitle(const std::string &) override {}

    Clock::duration longestGap{};
    long gapsOverTwoMilliseconds = 0;
    Clock::time_point stoppedAt{};
    long pumps = 0;
    int interimResults = 0;

private:
    bool &breakflag_;
    Clock::duration stopAfter_;
    Clock::time_point start_;
    Clock::time_point lastPump_;
};

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

} // namespace

int main()
{
    constexpr auto stopAfter = std::chrono::seconds(2);
    std::printf("%-34s %-7s %9s %9s %12s %7s %8s %8s\n", "case", "level", "walk ms", "pumps",
                "longest gap", ">2 ms", "stop ms", "results");
    for (const Case &searched : cases()) {
        const auto catalogue = std::make_unique<FileCatalogue>();
        for (const std::int64_t size : searched.sizes) {
            catalogue->filesizes[catalogue->filecount++] = size;
            catalogue->totalsize += static_cast<long double>(size);
        }
        for (const auto &[level, frequency] : {std::pair{"normal", 20000000000.0L}, std::pair{"low", 1.0L}}) {
            SearchSettings settings;
            settings.maxsize = searched.maxsize;
            settings.stepsize = stepsizeFor(catalogue->filecount);
            settings.walk = SearchWalk::reduced;
            bool breakflag = false;
            const long double pumpFrequency = frequency;
            TimingObserver observer(breakflag, stopAfter);
            const Clock::time_point start = Clock::now();
            const SearchControl control{breakflag, pumpFrequency};
            SearchRun run(*catalogue, settings, control, observer);
            run.start();
            runReducedWalk(run);
            const Clock::time_point end = Clock::now();
            const std::string stop = breakflag ? std::to_string(milliseconds(end - observer.stoppedAt)) : "-";
            std::printf("%-34s %-7s %9.1f %9ld %9.2f ms %7ld %8.8s %8d\n", searched.name.c_str(), level,
                        milliseconds(end - start), observer.pumps, milliseconds(observer.longestGap),
                        observer.gapsOverTwoMilliseconds, stop.c_str(), observer.interimResults);
            std::fflush(stdout);
        }
    }
    return 0;
}
