// fork and exec, reading both pipes to their end.
#include "tests/fill/image/ImageMakers.h"

#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

std::string runProgram(const std::vector<std::string> &arguments, std::string &errors, int *status)
{
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (const int end : {out[0], out[1], err[0], err[1]})
            close(end);
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    std::string output;
    pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && poll(ends, 2, -1) > 0) {
        for (pollfd &end : ends) {
            if (end.fd < 0 || end.revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(end.fd, buffer, sizeof buffer);
            if (got <= 0) {
                close(end.fd);
                end.fd = -1;
                --open;
            } else {
                (&end == &ends[0] ? output : errors).append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    int ended = 0;
    waitpid(child, &ended, 0);
    const int exitStatus = WIFEXITED(ended) ? WEXITSTATUS(ended) : 128 + WTERMSIG(ended);
    if (status != nullptr)
        *status = exitStatus;
    if (exitStatus != 0)
        errors += "\n" + arguments[0] + " failed";
    return output;
}

std::string graftEscaped(const std::string &path)
{
    std::string escaped;
    for (const char c : path) {
        if (c == '\\' || c == '=')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

namespace {

std::optional<std::int64_t> printedSectors(const std::string &output)
{
    const std::size_t end = output.find_last_of("0123456789");
    if (end == std::string::npos)
        return std::nullopt;
    const std::size_t start = output.find_last_not_of("0123456789", end) + 1;
    return std::stoll(output.substr(start, end + 1 - start)) * 2048;
}

} // namespace

MadeSizes makersPrintSize(const std::vector<ListedFile> &files, const std::string &listPath, bool level3)
{
    {
        std::ofstream list(listPath, std::ios::binary);
        for (const ListedFile &file : files)
            list << graftEscaped(file.pathOnDisc) << '=' << graftEscaped(file.source) << '\n';
    }
    MadeSizes sizes;
    std::vector<std::string> xorriso{"xorriso", "-as", "mkisofs", "-r", "-J"};
    if (level3)
        xorriso.insert(xorriso.end(), {"-iso-level", "3"});
    xorriso.insert(xorriso.end(), {"-print-size", "-graft-points", "-path-list", listPath});
    std::string errors;
    const std::string xorrisoOutput = runProgram(xorriso, errors);
    if (errors.ends_with(" failed"))
        sizes.errors = errors;
    else
        sizes.xorriso = printedSectors(xorrisoOutput);
    errors.clear();
    const std::string genisoimageOutput = runProgram(
        {"genisoimage", "-quiet", "-r", "-J", "-print-size", "-graft-points", "-path-list", listPath}, errors);
    if (!errors.ends_with(" failed"))
        sizes.genisoimage = printedSectors(genisoimageOutput);
    return sizes;
}
