// TimeToStr, IntToStr, and the decimal separator taken from the environment.
#include "platform/Conversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double secondsPerDay = 86400;

double timeOfDay(int hours, int minutes, int seconds)
{
    return (hours * 3600 + minutes * 60 + seconds) / secondsPerDay;
}

TEST(TimeToStr, WritesHoursMinutesSecondsZeroPadded)
{
    EXPECT_EQ(platform::TimeToStr(0), "00:00:00");
    EXPECT_EQ(platform::TimeToStr(0.5), "12:00:00");
    EXPECT_EQ(platform::TimeToStr(timeOfDay(13, 5, 9)), "13:05:09");
    EXPECT_EQ(platform::TimeToStr(timeOfDay(23, 59, 59)), "23:59:59");
    EXPECT_EQ(platform::TimeToStr(timeOfDay(0, 0, 1) - timeOfDay(0, 0, 0)), "00:00:01");
    EXPECT_EQ(platform::TimeToStr(timeOfDay(0, 0, 1) * 0.999), "00:00:00") << "parts of a second are dropped";
    EXPECT_EQ(platform::TimeToStr(1.25), "06:00:00") << "whole days are dropped";
}

TEST(TimeToStr, ElapsedTimeAcrossMidnightIsTheTimeThatPassed)
{
    EXPECT_EQ(platform::TimeToStr(timeOfDay(0, 1, 0) - timeOfDay(23, 59, 0)), "00:02:00");
    EXPECT_EQ(platform::TimeToStr(std::numeric_limits<double>::quiet_NaN()), "00:00:00");
}

TEST(IntToStr, WritesPlainSignedDecimal)
{
    EXPECT_EQ(platform::IntToStr(0), "0");
    EXPECT_EQ(platform::IntToStr(681574400), "681574400");
    EXPECT_EQ(platform::IntToStr(-5242880), "-5242880");
    EXPECT_EQ(platform::IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(platform::IntToStr(INT64_C(5368709120)), "5368709120");
}

// A child process reads the separator under a changed environment; glibc keeps the LOCPATH
// search list it builds for each newlocale, so the test process itself stays out of it.
int separatorCheckInChild(const std::filesystem::path &localeFolder)
{
    const pid_t child = fork();
    if (child == 0) {
        setenv("LOCPATH", localeFolder.c_str(), 1);
        unsetenv("LC_ALL");
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
        const bool comma = platform::systemDecimalSeparator() == ",";
        setenv("LC_NUMERIC", "C.UTF-8", 1);
        const bool point = platform::systemDecimalSeparator() == ".";
        setenv("LC_NUMERIC", "xx_NOWHERE", 1); // unknown: falls back to the point
        const bool fallback = platform::systemDecimalSeparator() == ".";
        _exit((comma ? 0 : 1) | (point ? 0 : 2) | (fallback ? 0 : 4));
    }
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(SystemDecimalSeparator, FollowsLcNumericOfTheEnvironment)
{
    // Debian's base system ships no compiled locale with a decimal comma: build one.
    const std::filesystem::path localeFolder =
        std::filesystem::temp_directory_path() / ("zepu-locale-" + std::to_string(getpid()));
    std::filesystem::create_directories(localeFolder);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (localeFolder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    const bool built =
        std::system(command.c_str()) == 0 || std::filesystem::exists(localeFolder / "de_DE.UTF-8" / "LC_NUMERIC");
    const int failures = built ? separatorCheckInChild(localeFolder) : 0;
    std::filesystem::remove_all(localeFolder);
    if (!built)
        GTEST_SKIP() << "localedef cannot build de_DE here";
    EXPECT_EQ(failures, 0) << "1: no comma from de_DE, 2: no point from C.UTF-8, 4: no point for an unknown locale";
}

} // namespace
