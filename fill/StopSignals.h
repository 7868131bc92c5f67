// SIGINT (Ctrl-C), SIGTERM and SIGHUP ask zepu-fill to stop: whatever runs asks stopSignal()
// now and then, ends early with what it has, and the program exits with 128 + the signal.
#pragma once

#include <string>

// From now on the three signals only set a flag, and none of them is blocked; a second one of
// the same kind ends the program at once. A signal ignored when the program started (nohup, a
// background job of a shell without job control) stays ignored. SIGXFSZ is ignored: a write
// past the file size limit fails instead.
void catchStopSignals();

// 0 until a stop signal came, then its number. Cheap: ask it as often as an answer within a
// tenth of a second needs, on every stage of the run (the scan included).
int stopSignal();

// "interrupted" for Ctrl-C, "stopped by SIGTERM" and "stopped by SIGHUP" for the others.
std::string stopReason(int signal);
