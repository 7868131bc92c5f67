// How the window would fare while the search works on catalogues that keep it busy: the
// walk's time and the longest stretch without a message pump at each utilization level, how
// soon a stop asked for in a pump ends the walk, and how many results were shown before it.
#include "engine/Factorial.h"
#include "engine/ReducedWalk.h"
#include "engine/SearchRun.h"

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
    Clock::duration stopAfter; // a stop is asked for in the first pump after this long
};

std::vector<Case> cases()
{
    std::mt19937_64 random(2026);
    const auto uniform = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    constexpr auto never = std::chrono::hours(1);
    std::vector<Case> made;
    // Whole millions of bytes and the file's number: many fills, many new bests, a complete walk.
    Case millions{"44 files of k million + i bytes", {}, 650.0L * megabyte, never};
    for (int file = 0; file < 44; ++file)
        millions.sizes.push_back(uniform(10, 40) * 1000000 + file);
    made.push_back(millions);
    for (const int count : {60, 100, 254}) {
        Case unitNoise{"1 MB units + noise, " + std::to_string(count) + " files", {}, 0, std::chrono::seconds(2)};
        std::int64_t total = 0;
        for (int file = 0; file < count; ++file) {
            unitNoise.sizes.push_back(uniform(1, 16) * megabyte + uniform(0, 999));
            total += unitNoise.sizes.back();
        }
        unitNoise.maxsize = static_cast<long double>(total / 2 / megabyte * megabyte);
        made.push_back(unitNoise);
    }
    for (const int count : {60, 100}) {
        Case random31{"31-bit random, " + std::to_string(count) + " files", {}, 0, std::chrono::seconds(2)};
        std::int64_t total = 0;
        for (int file = 0; file < count; ++file) {
            random31.sizes.push_back(uniform(1, 2147483647));
            total += random31.sizes.back();
        }
        random31.maxsize = static_cast<long double>(total / 2);
        made.push_back(random31);
    }
    // Sparse files of exabytes: sums beyond 64 bits, which only the one-by-one walk adds up.
    Case exabytes{"60 files of 2^58 bytes and more", {}, 1e30L, std::chrono::milliseconds(500)};
    for (int file = 0; file < 60; ++file)
        exabytes.sizes.push_back((std::int64_t(1) << 58) + uniform(0, 1000000));
    made.push_back(exabytes);
    return made;
}

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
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

} // namespace

int main()
{
    std::printf("%-34s %-7s %9s %9s %12s %7s %8s %8s\n", "case", "level", "walk ms", "pumps", "longest gap", ">2 ms",
                "stop ms", "results");
    for (const Case &searched : cases()) {
        const auto catalogue = std::make_unique<FileCatalogue>();
        for (const std::int64_t size : searched.sizes) {
            catalogue->filesizes[catalogue->filecount++] = size;
            catalogue->totalsize += static_cast<long double>(size);
        }
        double normalMilliseconds = 0;
        for (const auto &[level, frequency] : {std::pair{"normal", 20000000000.0L}, std::pair{"low", 1.0L}}) {
            SearchSettings settings;
            settings.maxsize = searched.maxsize;
            settings.stepsize = stepsizeFor(catalogue->filecount);
            settings.walk = SearchWalk::reduced;
            bool breakflag = false;
            const long double pumpFrequency = frequency;
            TimingObserver observer(breakflag, searched.stopAfter);
            const Clock::time_point start = Clock::now();
            const SearchControl control{breakflag, pumpFrequency};
            SearchRun run(*catalogue, settings, control, observer);
            run.start();
            runReducedWalk(run);
            const Clock::time_point end = Clock::now();
            const std::string stop = breakflag ? std::to_string(milliseconds(end - observer.stoppedAt)) : "-";
            const double walked = milliseconds(end - start);
            std::printf("%-34s %-7s %9.1f %9ld %9.2f ms %7ld %8.8s %8d", searched.name.c_str(), level, walked,
                        observer.pumps, milliseconds(observer.longestGap), observer.gapsOverTwoMilliseconds,
                        stop.c_str(), observer.interimResults);
            if (normalMilliseconds > 0 && !breakflag)
                std::printf("   %.2fx the time at normal", walked / normalMilliseconds);
            std::printf("\n");
            std::fflush(stdout);
            normalMilliseconds = breakflag ? 0 : walked;
        }
    }
    return 0;
}
