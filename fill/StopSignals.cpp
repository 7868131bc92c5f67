// The handler only records the signal; no system call is restarted after it (no SA_RESTART),
// so a program waiting for input hears of the signal at once.
#include "fill/StopSignals.h"

#include <csignal>
#include <cstring>

namespace {

volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void noteStopSignal(int signal)
{
    caughtSignal = signal;
}

} // namespace

void catchStopSignals()
{
    sigset_t answered;
    sigemptyset(&answered);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = noteStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = static_cast<int>(SA_RESETHAND); // the second one takes the default way out
        sigaction(signal, &action, nullptr);
        sigaddset(&answered, signal);
    }
    // A file grown past `ulimit -f` then fails its write with EFBIG, reported as any write error,
    // instead of ending the program with its temporary files left behind.
    signal(SIGXFSZ, SIG_IGN);
    // A mask inherited from the parent would hold them back; one already pending arrives now.
    sigprocmask(SIG_UNBLOCK, &answered, nullptr);
}

int stopSignal()
{
    return caughtSignal;
}

std::string stopReason(int signal)
{
    if (signal == SIGINT)
        return "interrupted";
    return std::string("stopped by SIG") + sigabbrev_np(signal);
}
