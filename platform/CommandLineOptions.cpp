#include "platform/CommandLineOptions.h"

#include <algorithm>
#include <getopt.h>

namespace platform {

namespace {

const CommandLineOption &optionWithId(std::span<const CommandLineOption> table, int id)
{
    return *std::find_if(table.begin(), table.end(), [id](const CommandLineOption &option) { return option.id == id; });
}

bool hasShortName(const CommandLineOption &option)
{
    return option.id < firstLongOnlyId;
}

std::string longForm(const CommandLineOption &option)
{
    return "--" + std::string(option.longName);
}

std::string shortForm(int id)
{
    return {'-', static_cast<char>(id)};
}

// The long options a word starting with "--" can stand for: its own, or each that it begins.
std::vector<std::string> longOptionsNamedBy(std::span<const CommandLineOption> table, std::string_view word)
{
    const std::string_view prefix = word.substr(2, word.find('=') - 2);
    std::vector<std::string> named;
    for (const CommandLineOption &option : table) {
        if (option.longName == prefix)
            return {longForm(option)};
        if (option.longName.starts_with(prefix))
            named.push_back(longForm(option));
    }
    return named;
}

std::string unknownOrAmbiguous(std::span<const CommandLineOption> table, std::string_view word)
{
    const std::vector<std::string> named = longOptionsNamedBy(table, word);
    if (named.size() < 2)
        return "unknown option: " + std::string(word.substr(0, word.find('='))) + " (see --help)";
    std::string message = "ambiguous option: " + std::string(word.substr(0, word.find('='))) + " could be ";
    for (std::size_t at = 0; at < named.size(); ++at)
        message += (at == 0 ? "" : at + 1 == named.size() ? " or " : ", ") + named[at];
    return message;
}

} // namespace

ReadCommandLine readCommandLine(std::span<const CommandLineOption> table, std::span<const std::string_view> arguments)
{
    // ':' first: a missing value is told apart from an unknown option, and getopt prints nothing.
    std::string shortOptions = ":";
    std::vector<option> longOptions;
    for (const CommandLineOption &each : table) {
        if (hasShortName(each)) {
            shortOptions += static_cast<char>(each.id);
            if (!each.valueName.empty())
                shortOptions += ':';
        }
        longOptions.push_back(
            {each.longName.data(), each.valueName.empty() ? no_argument : required_argument, nullptr, each.id});
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    std::vector<std::string> words{"program"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    ReadCommandLine read;
    optind = 0; // 0 rather than 1: glibc starts afresh, as for a new command line
    opterr = 0;
    while (true) {
        int longIndex = -1;
        const int id = getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), &longIndex);
        if (id == -1)
            break;
        if (id == ':') {
            // A value is missing only after the last argument.
            const bool asLong = arguments.back().starts_with("--");
            throw CommandLineError((asLong ? longForm(optionWithId(table, optopt)) : shortForm(optopt)) +
                                   " needs a value");
        }
        if (id == '?') {
            const std::string_view word = argv[std::size_t(optind - 1)];
            if (optopt == 0)
                throw CommandLineError(unknownOrAmbiguous(table, word));
            const auto known = std::find_if(table.begin(), table.end(),
                                            [](const CommandLineOption &option) { return option.id == optopt; });
            if (known == table.end())
                throw CommandLineError("unknown option: " + shortForm(optopt) + " (see --help)");
            throw CommandLineError(longForm(*known) + " takes no value: " + std::string(word));
        }
        const CommandLineOption &given = optionWithId(table, id);
        read.options.push_back(
            {id, longIndex >= 0 ? longForm(given) : shortForm(id), optarg != nullptr ? std::string(optarg) : ""});
    }
    for (int at = optind; at < argc; ++at)
        read.operands.emplace_back(argv[std::size_t(at)]);
    return read;
}

std::string wrapText(std::string_view text, std::size_t indent, std::size_t width)
{
    std::string wrapped;
    std::size_t column = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
        const std::string_view word = text.substr(at, end - at);
        if (column == 0) {
            wrapped.append(indent, ' ');
            column = indent;
        } else if (column + 1 + word.size() > width) {
            wrapped += '\n';
            wrapped.append(indent, ' ');
            column = indent;
        } else {
            wrapped += ' ';
            ++column;
        }
        wrapped += word;
        column += word.size();
        if (end < text.size() && text[end] == '\n') {
            wrapped += '\n';
            column = 0;
        }
        at = end + 1;
    }
    return wrapped + '\n';
}

std::string optionsHelp(std::span<const CommandLineOption> table, std::size_t width)
{
    constexpr std::size_t helpColumn = 26;
    std::string help;
    for (const CommandLineOption &each : table) {
        if (!each.heading.empty())
            help += (help.empty() ? "" : "\n") + wrapText(each.heading, 0, width);
        std::string name = hasShortName(each) ? "  " + shortForm(each.id) + ", " : "      ";
        name += longForm(each);
        if (!each.valueName.empty())
            name += " " + std::string(each.valueName);
        std::string paragraph = wrapText(each.help, helpColumn, width);
        if (name.size() + 2 <= helpColumn)
            help += name + paragraph.substr(name.size());
        else
            help += name + '\n' + paragraph;
    }
    return help;
}

} // namespace platform
