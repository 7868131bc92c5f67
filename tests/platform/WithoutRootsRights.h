// Root may list any folder; tests of unreadable folders run their check in a child process
// that, as root, first moves into a user namespace of its own, where the files' owner is
// unmapped and the permission bits hold.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

// The check's answer, or empty when no such namespace is to be had.
inline std::optional<bool> checkWithoutRootsRights(const std::function<bool()> &check)
{
    constexpr int noNamespace = 77;
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return false;
    }
    if (child == 0) {
        if (geteuid() == 0 && unshare(CLONE_NEWUSER) != 0)
            _exit(noNamespace);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return false;
    if (WEXITSTATUS(status) == noNamespace)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}
