// The shell's "open" on Linux: xdg-open, started by a double fork so that no zombie is left.
#include "platform/ShellOpen.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace platform {

namespace {

std::function<void(const std::string &)> &shellOpener()
{
    static std::function<void(const std::string &)> opener;
    return opener;
}

// The PATH lookup happens before the fork: between fork and exec only async-signal-safe
// calls are allowed, and a lookup allocates.
std::string findOpener()
{
    const char *pathVariable = std::getenv("PATH");
    const std::string_view searchPath = pathVariable && *pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string_view::npos)
            end = searchPath.size();
        // An empty entry means the current folder.
        const std::string_view directory = end > start ? searchPath.substr(start, end - start) : ".";
        const std::string candidate = std::string(directory) + "/xdg-open";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

[[noreturn]] void execOpener(const std::string &program, const std::string &target)
{
    // The opener must not inherit our window-system connection or our signal set-up.
    close_range(3, ~0U, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    setsid();

    std::array<char *, 3> arguments{const_cast<char *>(program.c_str()), const_cast<char *>(target.c_str()), nullptr};
    execve(program.c_str(), arguments.data(), environ);
    _exit(127);
}

} // namespace

void ShellOpen(const std::string &target)
{
    if (shellOpener()) {
        shellOpener()(target);
        return;
    }
    const std::string program = findOpener();
    if (program.empty())
        return;

    const pid_t intermediate = fork();
    if (intermediate < 0)
        return;
    if (intermediate == 0) {
        // The grandchild belongs to init once this process ends, so nobody has to reap it.
        // _Fork, unlike fork, may be called in the child of a process with threads.
        if (_Fork() == 0)
            execOpener(program, target);
        _exit(0);
    }
    while (waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void ShellOpenFile(const std::string &path)
{
    if (path.starts_with('/')) {
        ShellOpen(path);
        return;
    }
    const std::unique_ptr<char, decltype(&std::free)> workingFolder(getcwd(nullptr, 0), &std::free);
    if (!workingFolder)
        return;
    std::string absolute = workingFolder.get();
    if (!absolute.ends_with('/'))
        absolute += '/';
    ShellOpen(absolute + path);
}

void setShellOpener(std::function<void(const std::string &)> opener)
{
    shellOpener() = std::move(opener);
}

} // namespace platform
