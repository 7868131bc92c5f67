// The out-of-memory line is written without allocating anything.
#include "platform/CommandLineRun.h"

#include "platform/CheckedOutput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <new>
#include <unistd.h>

namespace platform {

namespace {

void holdStandardDescriptors()
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF)
            open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY); // takes the lowest free number
}

void say(const char *text)
{
    const std::size_t length = std::strlen(text);
    if (write(STDERR_FILENO, text, length) != static_cast<ssize_t>(length))
        return; // nowhere left to say it
}

} // namespace

int runCommandLine(const char *program, const std::function<int()> &body)
{
    holdStandardDescriptors();
    CheckedOutput standardOutput(STDOUT_FILENO);
    std::streambuf *const ownBuffer = std::cout.rdbuf(&standardOutput);
    int status = 1;
    try {
        status = body();
    } catch (const std::bad_alloc &) {
        std::cout.rdbuf(ownBuffer);
        standardOutput.close();
        say(program);
        say(": out of memory\n");
        return 1;
    }
    std::cout.rdbuf(ownBuffer);
    if (const int error = standardOutput.close()) {
        std::cerr << program << ": write error: " << std::strerror(error) << '\n';
        return 1;
    }
    // A message lost on the way to standard error cannot be told, but it is not a success.
    return status == 0 && !std::cerr.good() ? 1 : status;
}

} // namespace platform
