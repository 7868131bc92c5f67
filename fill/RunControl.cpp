// The interrupt only sets a flag; the search asks for it between steps.
#include "fill/RunControl.h"

#include "fill/PlanOutput.h"
#include "platform/Conversions.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void noteInterrupt(int)
{
    interrupted = 1;
}

constexpr auto redrawInterval = std::chrono::milliseconds(200);

} // namespace

RunControl::RunControl(std::optional<double> timeLimitSeconds, std::ostream *progress, std::int64_t target)
    : progress_(progress), target_(target)
{
    if (timeLimitSeconds)
        deadline_ =
            start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*timeLimitSeconds));
}

void RunControl::catchInterrupt()
{
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESETHAND); // the second Ctrl-C takes the default way out
    sigaction(SIGINT, &action, nullptr);
}

bool RunControl::keepGoing()
{
    if (earlyEnd_ != EarlyEnd::none)
        return false;
    const Clock::time_point now = Clock::now();
    if (interrupted)
        earlyEnd_ = EarlyEnd::interrupt;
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

void RunControl::draw()
{
    lastDrawn_ = Clock::now();
    const double seconds = std::chrono::duration<double>(lastDrawn_ - start_).count();
    *progress_ << "\r\x1b[Kdisc " << disc_ << ": best " << fill_ << " bytes (" << percentText(fill_, target_) << "%), "
               << platform::TimeToStr(seconds / 86400) << std::flush;
    shown_ = true;
}

void RunControl::clearProgress()
{
    if (shown_)
        *progress_ << "\r\x1b[K" << std::flush;
    shown_ = false;
}
