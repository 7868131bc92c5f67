// When the search ends early and what the terminal shows meanwhile: a stop signal and the time
// limit both end it with the best fills so far; on a terminal a progress line on stderr shows
// the best fill of the disc at hand, its share of the target and the time spent, or while the
// fewest discs are searched, the discs of the best plan so far and the lower bound.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>

enum class EarlyEnd { none, timeLimit, stopSignal };

// How the progress line is taken back: by the terminal's erase-to-end code, or, on a terminal
// that knows no codes (TERM=dumb or none), by overwriting it with spaces.
enum class LineErase { escape, spaces };
LineErase lineEraseFor(const char *term);

class RunControl {
public:
    // Made when the program starts: the time limit counts from then, the scan included.
    // `progress`: where the progress line goes, or nullptr for none.
    RunControl(std::optional<double> timeLimitSeconds, std::ostream *progress, std::int64_t target,
               LineErase erase = LineErase::escape);

    // False once a stop signal came or the time limit passed; redraws the progress line now
    // and then.
    bool keepGoing();
    void improved(int disc, std::int64_t fill);
    void discCount(int discs, int lowerBound);
    // Takes the progress line off the terminal.
    void clearProgress();
    EarlyEnd earlyEnd() const { return earlyEnd_; }

private:
    void draw();
    // Back to the line's start with nothing of the last line left.
    void erase();

    using Clock = std::chrono::steady_clock;
    Clock::time_point start_;
    std::optional<Clock::time_point> deadline_;
    std::ostream *progress_;
    std::int64_t target_;
    Clock::time_point lastDrawn_{};
    LineErase erase_;
    std::size_t shownWidth_ = 0; // of the line last drawn; 0 when none is shown
    int disc_ = 0;
    std::int64_t fill_ = 0;
    int discs_ = 0; // of the best plan so far, while the fewest discs are searched
    int lowerBound_ = 0;
    EarlyEnd earlyEnd_ = EarlyEnd::none;
};
