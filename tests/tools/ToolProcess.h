// Runs a program as its users run it, in a child process of its own (one of ours, or a real tool
// such as xorriso, looked up in PATH), and collects its standard output, standard error and
// exit status; hooks let a test limit, hold or signal the child.
#pragma once

#include <csignal>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct ToolRun {
    int exitStatus = -1; // 128 + N when ended by signal N; 77 when the child could not drop root's rights
    std::string out;
    std::string err;
};

enum class RunAs { user, withoutRootsRights };

// What a test does to the run besides its arguments.
struct RunHooks {
    std::function<void()> inChild;           // in the child, just before it becomes the program
    std::function<void(pid_t)> started;      // in the test, right after the child is made
    std::function<void(pid_t)> onceCatching; // in the test, once the program has its SIGINT handler
};

// Whether the process has a handler for SIGINT, from its caught-signals mask.
inline bool catchesInterrupt(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1) & 1) != 0;
    return false;
}

// The program runs with at most `bytes` of address space: a small limit is the surest way to
// run out of memory.
inline RunHooks withAddressSpaceOf(rlim_t bytes)
{
    return {[bytes] {
                const rlimit addressSpace{bytes, bytes};
                setrlimit(RLIMIT_AS, &addressSpace);
            },
            {},
            {}};
}

// Without root's rights (RunAs::withoutRootsRights), the child first moves into a user
// namespace of its own, where the files' owner is unmapped and the permission bits hold.
inline ToolRun runToolProcess(const char *program, const std::vector<std::string> &arguments, RunAs runAs = RunAs::user,
                              const RunHooks &hooks = {})
{
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        for (const int end : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            close(end);
        if (runAs == RunAs::withoutRootsRights && geteuid() == 0 && unshare(CLONE_NEWUSER) != 0)
            _exit(77);
        if (hooks.inChild)
            hooks.inChild();
        std::vector<char *> argv{const_cast<char *>(program)};
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(program, argv.data()); // a bare name is looked up in PATH
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    if (hooks.started)
        hooks.started(child);
    ToolRun run;
    pollfd ends[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string *texts[2] = {&run.out, &run.err};
    int open = 2;
    bool caught = !hooks.onceCatching;
    while (open > 0) {
        poll(ends, 2, 10);
        for (int at = 0; at < 2; ++at) {
            if (ends[at].fd < 0 || ends[at].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t count = read(ends[at].fd, buffer, sizeof buffer);
            if (count > 0) {
                texts[at]->append(buffer, std::size_t(count));
            } else {
                close(ends[at].fd);
                ends[at].fd = -1;
                --open;
            }
        }
        if (!caught && catchesInterrupt(child)) {
            caught = true;
            hooks.onceCatching(child);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}
