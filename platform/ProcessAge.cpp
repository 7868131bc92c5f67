// /proc/self/stat's 22nd field is the start on the boot-time clock, in clock ticks.
#include "platform/ProcessAge.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace platform {

std::chrono::nanoseconds processAge()
{
    std::ifstream file("/proc/self/stat");
    std::string stat;
    std::getline(file, stat);
    // The command name in the second field may hold spaces and parentheses: count from its end.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return {};
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    for (int number = 3; number < 22 && fields >> field; ++number) {
    }
    unsigned long long startTicks = 0;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!(fields >> startTicks) || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return {};
    const std::chrono::nanoseconds started(static_cast<long long>(startTicks) * (1000000000LL / ticksPerSecond));
    const std::chrono::nanoseconds sinceBoot = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    return sinceBoot > started ? sinceBoot - started : std::chrono::nanoseconds{};
}

} // namespace platform
