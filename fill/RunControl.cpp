// The search asks between steps; the signals only set a flag that it reads.
#include "fill/RunControl.h"

#include "fill/PlanOutput.h"
#include "fill/StopSignals.h"
#include "platform/Conversions.h"
#include "platform/ProcessAge.h"

#include <sstream>
#include <string_view>

namespace {

constexpr auto redrawInterval = std::chrono::milliseconds(200);

} // namespace

LineErase lineEraseFor(const char *term)
{
    return term == nullptr || *term == '\0' || std::string_view(term) == "dumb" ? LineErase::spaces : LineErase::escape;
}

RunControl::RunControl(std::optional<double> timeLimitSeconds, std::ostream *progress, std::int64_t target,
                       LineErase erase)
    : start_(Clock::now() - std::chrono::duration_cast<Clock::duration>(platform::processAge())), progress_(progress),
      target_(target), erase_(erase)
{
    if (timeLimitSeconds)
        deadline_ =
            start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*timeLimitSeconds));
}

bool RunControl::keepGoing()
{
    if (earlyEnd_ != EarlyEnd::none)
        return false;
    const Clock::time_point now = Clock::now();
    if (stopSignal() != 0)
        earlyEnd_ = EarlyEnd::stopSignal;
    else if (deadline_ && now >= *deadline_)
        earlyEnd_ = EarlyEnd::timeLimit;
    else if (progress_ && now - lastDrawn_ >= redrawInterval)
        draw();
    return earlyEnd_ == EarlyEnd::none;
}

void RunControl::improved(int disc, std::int64_t fill)
{
    disc_ = disc;
    fill_ = fill;
}

void RunControl::discCount(int discs, int lowerBound)
{
    discs_ = discs;
    lowerBound_ = lowerBound;
}

void RunControl::erase()
{
    if (erase_ == LineErase::escape)
        *progress_ << "\r\x1b[K";
    else if (shownWidth_ > 0)
        *progress_ << '\r' << std::string(shownWidth_, ' ') << '\r';
}

void RunControl::draw()
{
    lastDrawn_ = Clock::now();
    const double seconds = std::chrono::duration<double>(lastDrawn_ - start_).count();
    std::ostringstream line;
    if (discs_ > 0)
        line << discs_ << (discs_ == 1 ? " disc" : " discs") << " so far, at least " << lowerBound_ << " needed, ";
    else if (disc_ > 0) // before the first fill, only the time spent
        line << "disc " << disc_ << ": best " << fill_ << " bytes (" << percentText(fill_, target_) << "%), ";
    line << platform::TimeToStr(seconds / 86400);
    erase();
    *progress_ << line.str() << std::flush;
    shownWidth_ = line.str().size();
}

void RunControl::clearProgress()
{
    if (shownWidth_ > 0) {
        erase();
        *progress_ << std::flush;
    }
    shownWidth_ = 0;
}
