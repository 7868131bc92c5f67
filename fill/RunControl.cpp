// The search asks between steps; the signals only set a flag that it reads.
#include "fill/RunControl.h"

#include "fill/PlanOutput.h"
#include "fill/StopSignals.h"
#include "platform/Conversions.h"
#include "platform/ProcessAge.h"

namespace {

constexpr auto redrawInterval = std::chrono::milliseconds(200);

} // namespace

RunControl::RunControl(std::optional<double> timeLimitSeconds, std::ostream *progress, std::int64_t target)
    : start_(Clock::now() - std::chrono::duration_cast<Clock::duration>(platform::processAge())), progress_(progress),
      target_(target)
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

void RunControl::draw()
{
    lastDrawn_ = Clock::now();
    const double seconds = std::chrono::duration<double>(lastDrawn_ - start_).count();
    *progress_ << "\r\x1b[K";
    if (discs_ > 0)
        *progress_ << discs_ << (discs_ == 1 ? " disc" : " discs") << " so far, at least " << lowerBound_
                   << " needed, ";
    else if (disc_ > 0) // before the first fill, only the time spent
        *progress_ << "disc " << disc_ << ": best " << fill_ << " bytes (" << percentText(fill_, target_) << "%), ";
    *progress_ << platform::TimeToStr(seconds / 86400) << std::flush;
    shown_ = true;
}

void RunControl::clearProgress()
{
    if (shown_)
        *progress_ << "\r\x1b[K" << std::flush;
    shown_ = false;
}
