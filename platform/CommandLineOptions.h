// A command line read as GNU tools read it, with getopt_long from the C library: short flags
// combined (-L0), values attached or apart (-s dvd, -sdvd, --size dvd, --size=dvd), a unique
// prefix of a long option for the option (--seq), options and operands in any order, "--"
// ending the options and a lone "-" an operand. One table of options serves the reading and
// the help text, so neither can name an option the other lacks.
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct CommandLineOption {
    int id;                     // its short letter, or a number from 256 up for a long option alone
    std::string_view longName;  // without the leading "--"
    std::string_view valueName; // empty for a switch
    std::string_view help;      // one paragraph, wrapped to the width of the help text
    std::string_view heading;   // when not empty, a paragraph shown before the option
};

constexpr int firstLongOnlyId = 256;

struct GivenOption {
    int id;
    std::string name; // as the user wrote it, spelt out: "-s", or "--size" for "--si"
    std::string value;
};

struct ReadCommandLine {
    std::vector<GivenOption> options; // in the order given
    std::vector<std::string> operands;
};

// Why a command line cannot be read, in one line: an unknown or ambiguous option, a value
// missing or given to a switch.
class CommandLineError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The arguments after the program's name. Throws CommandLineError.
ReadCommandLine readCommandLine(std::span<const CommandLineOption> table, std::span<const std::string_view> arguments);

// The options' part of a help text, every line within `width` columns: "  -s, --size SIZE",
// its paragraph beside it from column 27 (or below it when the name is longer), each
// heading before its options.
std::string optionsHelp(std::span<const CommandLineOption> table, std::size_t width);

// `text` broken at spaces into lines of at most `width` columns (a longer word stands alone),
// each after `indent` spaces; a newline in `text` always breaks.
std::string wrapText(std::string_view text, std::size_t indent, std::size_t width);

} // namespace platform
