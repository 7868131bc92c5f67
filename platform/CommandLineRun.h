// What each command-line program of ours does around its work: standard output is checked to
// the last byte, and running out of memory or losing the output ends the program with one line
// on stderr and status 1 instead of an abort or a success that is not one.
#pragma once

#include <functional>

namespace platform {

// Runs `body` with std::cout writing through a CheckedOutput on descriptor 1, and returns the
// program's exit status: `body`'s own, or 1 after "PROGRAM: out of memory" or
// "PROGRAM: write error: REASON" on stderr, or 1 in place of 0 when something written to
// std::cerr was lost. Descriptors 0 to 2 are kept taken throughout: a
// closed one is opened on /dev/null the wrong way round, so that reading or writing it fails
// as on a closed descriptor and no file opened later can take its number.
int runCommandLine(const char *program, const std::function<int()> &body);

} // namespace platform
