// Lists read whole through the descriptor, so that a read error has its own reason; checked
// entry by entry with the entry's number for the message.
#include "fill/FileList.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

std::string readAll(const std::string &source, const std::string &shownName, const std::function<bool()> &keepGoing)
{
    const bool standardInput = source == "-";
    // A FIFO opened without waiting for its writer: the wait is the poll's below, which a stop
    // signal ends (the FIFO reports no hang-up before a writer has come and gone).
    const int descriptor =
        standardInput ? STDIN_FILENO : open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        throw BadList("cannot read " + shownName + ": " + std::strerror(errno));
    if (!standardInput && fcntl(descriptor, F_SETFL, 0) != 0) {
        const int error = errno;
        close(descriptor);
        throw BadList("cannot read " + shownName + ": " + std::strerror(error));
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        // A stop signal that came just before a read that waits would not cut it short: the
        // wait is a tenth of a second at most, and the question asked after each.
        if (!keepGoing())
            break;
        pollfd input{descriptor, POLLIN, 0};
        const int ready = poll(&input, 1, 100);
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            if (!standardInput)
                close(descriptor);
            throw BadList("cannot read " + shownName + ": " + std::strerror(error));
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    if (!standardInput)
        close(descriptor);
    return text;
}

std::string shownNameOf(const std::string &source)
{
    return source == "-" ? "standard input" : source;
}

// Why a listed name cannot stand on a disc, or empty when it can.
std::string faultOfName(std::string_view name, char separator)
{
    if (separator != '\0' && name.find('\0') != std::string_view::npos)
        return "a NUL byte in a name (a NUL-separated list needs --null-input)";
    const std::string_view onDisc = name.substr(listedDiscPathAt(name));
    for (std::size_t start = 0; start <= onDisc.size() && !onDisc.empty();) {
        const std::size_t slash = std::min(onDisc.find('/', start), onDisc.size());
        const std::string_view part = onDisc.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..")
            return "a name with an empty, \".\" or \"..\" part after its start has no place on a disc";
        start = slash + 1;
    }
    return {};
}

} // namespace

std::size_t listedDiscPathAt(std::string_view name)
{
    std::size_t at = 0;
    for (;;) {
        const std::string_view rest = name.substr(at);
        if (rest.starts_with('/'))
            at += 1;
        else if (rest.starts_with("./"))
            at += 2;
        else if (rest.starts_with("../"))
            at += 3;
        else if (rest == "." || rest == "..")
            return name.size();
        else
            return at;
    }
}

FileList readFileList(const std::string &source, char separator, bool withSizes, const std::function<bool()> &keepGoing)
{
    const std::string text = readAll(source, shownNameOf(source), keepGoing);
    if (!keepGoing())
        return {source, {}, {}}; // stopped: the last entry may be cut short
    return parseFileList(source, text, separator, withSizes);
}

FileList parseFileList(std::string source, std::string_view text, char separator, bool withSizes)
{
    FileList list;
    list.source = std::move(source);
    const std::string shownName = shownNameOf(list.source);
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        std::string_view entry = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (entry.empty())
            continue;
        const auto fault = [&](const std::string &reason) {
            return BadList(shownName + ":" + std::to_string(number) + ": " + reason);
        };
        if (withSizes) {
            const std::size_t tab = entry.find('\t');
            if (tab == std::string_view::npos)
                throw fault("not SIZE<TAB>NAME: no tab");
            std::int64_t size = 0;
            const auto [sizeEnd, error] = std::from_chars(entry.data(), entry.data() + tab, size);
            if (tab == 0 || entry.front() == '-' || error == std::errc::invalid_argument ||
                sizeEnd != entry.data() + tab)
                throw fault("SIZE is not a whole number of bytes");
            if (error == std::errc::result_out_of_range)
                throw fault("SIZE is larger than any file can be");
            entry.remove_prefix(tab + 1);
            if (entry.empty())
                throw fault("no NAME after the tab");
            list.sizes.push_back(size);
        }
        if (const std::string reason = faultOfName(entry, separator); !reason.empty())
            throw fault(reason);
        list.names.emplace_back(entry);
    }
    return list;
}
