// The command line as GNU tools read it, on a small table: combined flags, attached values,
// unique prefixes, operands anywhere, "--", and one line for each thing refused.
#include "platform/CommandLineOptions.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using platform::CommandLineOption;

constexpr int sizesFrom = platform::firstLongOnlyId;
constexpr int all = platform::firstLongOnlyId + 1;
constexpr std::array<CommandLineOption, 5> table{{
    {'s', "size", "SIZE", "the disc's size", "Target:"},
    {sizesFrom, "sizes-from", "LIST", "sizes and names", {}},
    {'L', "follow", {}, "follow links", {}},
    {'0', "null", {}, "NUL-ended paths", {}},
    {all, "all", {}, "every unit, on the fewest discs and said whether that count is proven the fewest possible", {}},
}};

// What was read, as "name=value" for each option and then "operand" for each operand.
std::vector<std::string> read(const std::vector<std::string> &words)
{
    const std::vector<std::string_view> arguments(words.begin(), words.end());
    const platform::ReadCommandLine line = platform::readCommandLine(table, arguments);
    std::vector<std::string> seen;
    for (const platform::GivenOption &option : line.options)
        seen.push_back(option.name + "=" + option.value);
    for (const std::string &operand : line.operands)
        seen.push_back(operand);
    return seen;
}

TEST(CommandLineOptions, ReadAsGnuToolsReadThem)
{
    using Words = std::vector<std::string>;
    const std::vector<std::pair<Words, Words>> cases{
        {{"-L0", "dir"}, {"-L=", "-0=", "dir"}},
        {{"-L0sdvd", "dir"}, {"-L=", "-0=", "-s=dvd", "dir"}},
        {{"-s", "dvd", "dir"}, {"-s=dvd", "dir"}},
        {{"--size=dvd", "--size", "cd74", "dir"}, {"--size=dvd", "--size=cd74", "dir"}},
        {{"--fol", "--al", "dir"}, {"--follow=", "--all=", "dir"}}, // unique prefixes, spelt out
        {{"--sizes=list"}, {"--sizes-from=list"}},
        {{"--size", "--all", "dir"}, {"--size=--all", "dir"}}, // a value may start with a dash
        {{"-s", "", "dir"}, {"-s=", "dir"}},
        {{"a", "-L", "b"}, {"-L=", "a", "b"}}, // options after operands too
        {{"a", "--", "-L", "--all"}, {"a", "-L", "--all"}},
        {{"-", "b"}, {"-", "b"}}, // a lone dash is an operand: standard input
        {{"--null", "x"}, {"--null=", "x"}},
    };
    for (const auto &[words, expected] : cases)
        EXPECT_EQ(read(words), expected) << testing::PrintToString(words);
    // getopt keeps its place between calls; each command line is read afresh.
    EXPECT_EQ(read({"-L"}), (Words{"-L="}));
    EXPECT_EQ(read({"-L"}), (Words{"-L="}));
}

TEST(CommandLineOptions, RefusesInOneLine)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--siz=dvd", "a"}, "ambiguous option: --siz could be --size or --sizes-from"},
        {{"--bogus", "a"}, "unknown option: --bogus (see --help)"},
        {{"--bogus=1", "a"}, "unknown option: --bogus (see --help)"},
        {{"-x", "a"}, "unknown option: -x (see --help)"},
        {{"-Lx", "a"}, "unknown option: -x (see --help)"},
        {{"a", "-s"}, "-s needs a value"},
        {{"a", "--size"}, "--size needs a value"},
        {{"a", "--si"}, "ambiguous option: --si could be --size or --sizes-from"},
        {{"a", "--sizes"}, "--sizes-from needs a value"},
        {{"--all=yes", "a"}, "--all takes no value: --all=yes"},
        {{"--al=yes", "a"}, "--all takes no value: --al=yes"},
    };
    for (const auto &[words, message] : cases) {
        const std::vector<std::string_view> arguments(words.begin(), words.end());
        try {
            platform::readCommandLine(table, arguments);
            ADD_FAILURE() << "accepted: " << testing::PrintToString(words);
        } catch (const platform::CommandLineError &error) {
            EXPECT_EQ(error.what(), message) << testing::PrintToString(words);
        }
    }
}

TEST(CommandLineOptions, HelpNamesEveryOptionWithinItsWidth)
{
    const std::string help = platform::optionsHelp(table, 42);
    EXPECT_EQ(help, "Target:\n"
                    "  -s, --size SIZE         the disc's size\n"
                    "      --sizes-from LIST   sizes and names\n"
                    "  -L, --follow            follow links\n"
                    "  -0, --null              NUL-ended paths\n"
                    "      --all               every unit, on\n"
                    "                          the fewest discs\n"
                    "                          and said whether\n"
                    "                          that count is\n"
                    "                          proven the\n"
                    "                          fewest possible\n");
    EXPECT_EQ(platform::wrapText("one two three\nfour", 2, 9), "  one two\n  three\n  four\n");
    EXPECT_EQ(platform::wrapText("unbreakable word", 0, 5), "unbreakable\nword\n");
}

} // namespace
