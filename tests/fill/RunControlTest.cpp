// The progress line shows only what is known: the time alone before the first fill, then the
// best fill of the disc at hand, then while the fewest discs are searched the count and bound.
#include "fill/RunControl.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace {

// The line as last drawn, without the codes that clear it.
std::string lastLine(const std::ostringstream &out)
{
    const std::string text = out.str();
    const std::size_t at = text.rfind("\r\x1b[K");
    return at == std::string::npos ? text : text.substr(at + 4);
}

TEST(RunControl, TheProgressLineShowsWhatIsKnownSoFar)
{
    std::ostringstream out;
    RunControl control(std::nullopt, &out, 1000);
    const auto redrawn = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(250)); // past the redraw interval
        EXPECT_TRUE(control.keepGoing());
        return lastLine(out);
    };
    EXPECT_TRUE(control.keepGoing());
    EXPECT_EQ(lastLine(out).find("disc"), std::string::npos) << lastLine(out);
    control.improved(2, 500);
    EXPECT_TRUE(redrawn().starts_with("disc 2: best 500 bytes (50.00%), "));
    control.discCount(7, 6);
    EXPECT_TRUE(redrawn().starts_with("7 discs so far, at least 6 needed, "));
    control.clearProgress();
    EXPECT_TRUE(out.str().ends_with("\r\x1b[K"));
}

TEST(RunControl, ATerminalWithoutCodesHasTheLineOverwrittenWithSpaces)
{
    EXPECT_EQ(lineEraseFor(nullptr), LineErase::spaces);
    EXPECT_EQ(lineEraseFor(""), LineErase::spaces);
    EXPECT_EQ(lineEraseFor("dumb"), LineErase::spaces);
    EXPECT_EQ(lineEraseFor("xterm-256color"), LineErase::escape);
    EXPECT_EQ(lineEraseFor("linux"), LineErase::escape);

    std::ostringstream out;
    RunControl control(std::nullopt, &out, 1000, LineErase::spaces);
    control.improved(1, 999);
    EXPECT_TRUE(control.keepGoing());
    const std::string first = out.str();
    ASSERT_TRUE(first.starts_with("disc 1: best 999 bytes (99.90%), ")) << first;
    std::this_thread::sleep_for(std::chrono::milliseconds(250)); // past the redraw interval
    control.discCount(2, 2);
    EXPECT_TRUE(control.keepGoing());
    // The second line stands where the first stood, with none of the first left over.
    const std::string second = out.str().substr(first.size());
    EXPECT_TRUE(second.starts_with('\r' + std::string(first.size(), ' ') + "\r2 discs so far, at least 2 needed, "))
        << second;
    const std::string secondLine = second.substr(first.size() + 2);
    control.clearProgress();
    EXPECT_EQ(out.str(), first + second + '\r' + std::string(secondLine.size(), ' ') + '\r');
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << out.str();
}

} // namespace
