// Runs a program whose standard output is lost in one of the ways a user can lose it: a full
// disc, a closed descriptor, or a reader gone with SIGPIPE ignored (the write then fails with
// EPIPE instead of ending the program) or, as in a shell's pipeline, not (SIGPIPE ends it).
#pragma once

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

enum class LostOutput { fullDisc, closed, brokenPipe, brokenPipeSignalled };

struct LostOutputRun {
    int exitStatus = -1;
    std::string err;
};

// The line a program should end with when its output is lost that way.
inline std::string writeErrorLine(const std::string &program, LostOutput how)
{
    const char *reason = how == LostOutput::fullDisc ? "No space left on device"
                         : how == LostOutput::closed ? "Bad file descriptor"
                                                     : "Broken pipe";
    return program + ": write error: " + reason + "\n";
}

inline LostOutputRun runWithLostOutput(const std::string &program, const std::vector<std::string> &arguments,
                                       LostOutput how)
{
    int errPipe[2];
    int outPipe[2];
    if (pipe(errPipe) != 0 || pipe(outPipe) != 0)
        return {};
    close(outPipe[0]); // no reader anywhere from the start: the first write fails
    const pid_t child = fork();
    if (child == 0) {
        dup2(errPipe[1], STDERR_FILENO);
        close(errPipe[0]);
        close(errPipe[1]);
        if (how == LostOutput::fullDisc) {
            const int full = open("/dev/full", O_WRONLY);
            dup2(full, STDOUT_FILENO);
            close(full);
        } else if (how == LostOutput::closed) {
            close(STDOUT_FILENO);
        } else {
            dup2(outPipe[1], STDOUT_FILENO);
            signal(SIGPIPE, how == LostOutput::brokenPipe ? SIG_IGN : SIG_DFL);
        }
        close(outPipe[1]);
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(errPipe[1]);
    close(outPipe[1]);
    LostOutputRun run;
    char buffer[4096];
    for (ssize_t count; (count = read(errPipe[0], buffer, sizeof buffer)) > 0;)
        run.err.append(buffer, std::size_t(count));
    close(errPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}
