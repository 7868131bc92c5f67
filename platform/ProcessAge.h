// How long ago this process started, from the kernel's own record: a time limit that counts
// from the start of the program counts everything before main() too.
#pragma once

#include <chrono>

namespace platform {

// The time since the process was created (to the kernel's clock tick, 10 ms here), or zero when
// the record cannot be read.
std::chrono::nanoseconds processAge();

} // namespace platform
