// TimeToStr, IntToStr, and the decimal separator taken from the environment.
#include "Conversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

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

// Sets environment variables for one test and restores them.
class EnvironmentScope {
public:
    void set(const char *name, const std::string &value)
    {
        const char *old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentScope()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first, it->second->c_str(), 1);
            else
                unsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char *, std::optional<std::string>>> saved_;
};

TEST(SystemDecimalSeparator, FollowsLcNumericOfTheEnvironment)
{
    // Debian's base system ships no compiled locale with a decimal comma: build one.
    const std::filesystem::path localeFolder =
        std::filesystem::temp_directory_path() / ("zepu-locale-" + std::to_string(getpid()));
    std::filesystem::create_directories(localeFolder);
    const std::string command = "localedef -i de_DE -f UTF-8 '" + (localeFolder / "de_DE.UTF-8").string() +
                                "' >/dev/null 2>&1";
    const bool built = std::system(command.c_str()) == 0 ||
                       std::filesystem::exists(localeFolder / "de_DE.UTF-8" / "LC_NUMERIC");
    if (!built) {
        std::filesystem::remove_all(localeFolder);
        GTEST_SKIP() << "localedef cannot build de_DE here";
    }
    {
        EnvironmentScope environment;
        environment.set("LOCPATH", localeFolder.string());
        environment.set("LC_ALL", "");
        environment.set("LANG", "C.UTF-8");
        environment.set("LC_NUMERIC", "de_DE.UTF-8");
        EXPECT_EQ(platform::systemDecimalSeparator(), ",");
        environment.set("LC_NUMERIC", "C.UTF-8");
        EXPECT_EQ(platform::systemDecimalSeparator(), ".");
        environment.set("LC_NUMERIC", "xx_NOWHERE");
        EXPECT_EQ(platform::systemDecimalSeparator(), ".") << "an unknown locale falls back to the point";
    }
    std::filesystem::remove_all(localeFolder);
}

} // namespace
