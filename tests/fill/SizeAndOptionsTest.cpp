// The size syntax and the command line: what each option takes, and the one-line reasons
// for what it refuses.
#include "fill/FillOptions.h"
#include "fill/SizeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

FillOptions parse(const std::vector<std::string> &words)
{
    const std::vector<std::string_view> arguments(words.begin(), words.end());
    return parseFillOptions(arguments);
}

TEST(SizeText, BytesMultiplesAndMedia)
{
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"0", 0},
        {"681574400", 681574400},
        {"650M", 681574400},
        {"650m", 681574400},
        {"1K", 1024},
        {"4.5G", std::int64_t(9) << 29},
        {"0.1K", 102}, // 102.4, rounded down
        {"2T", std::int64_t(2) << 40},
        {"2305843009213693952", std::int64_t(1) << 61},
        {"2305843009213693953", std::nullopt},
        {"2097152T", std::int64_t(1) << 61},
        {"2097152.001T", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"1.5", std::nullopt}, // fractions only with a multiple
        {"", std::nullopt},
        {"M", std::nullopt},
        {"1.M", std::nullopt},
        {".5M", std::nullopt},
        {"1KiB", 1024},
        {"650MiB", 681574400},
        {"4.5GiB", std::int64_t(9) << 29},
        {"2TiB", std::int64_t(2) << 40},
        {"1KB", 1000},
        {"700MB", 700000000},
        {"4.7GB", 4700000000}, // not 4.7G, which is 346 MB more than a DVD holds
        {"4.7G", 5046586572},
        {"25GB", 25000000000},
        {"0.0001KB", 0}, // a tenth of a byte, rounded down
        {"1.5TB", 1500000000000},
        {"2305843009213693.952KB", std::int64_t(1) << 61},
        {"2305843009213693.953KB", std::nullopt},
        {"1mB", 1000000},
        {"1Mb", std::nullopt},
        {"1MIB", std::nullopt},
        {"1iB", std::nullopt},
        {"1B", std::nullopt},
        {"1KK", std::nullopt},
        {"1.5B", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const auto &[text, bytes] : cases)
        EXPECT_EQ(parseByteCount(text), bytes) << text;
}

TEST(SizeText, MediaHoldWholeSectors)
{
    const std::vector<std::pair<std::string, std::int64_t>> expected{{"cd74", 681984000},   {"cd80", 737280000},
                                                                     {"dvd", 4700372992},   {"dvd-dl", 8543666176},
                                                                     {"bd25", 25025314816}, {"bd50", 50050629632}};
    ASSERT_EQ(media().size(), expected.size());
    for (std::size_t at = 0; at < expected.size(); ++at) {
        EXPECT_EQ(media()[at].name, expected[at].first);
        EXPECT_EQ(parseDiscSize(expected[at].first), expected[at].second);
        EXPECT_EQ(expected[at].second % 2048, 0);
    }
    EXPECT_EQ(parseDiscSize("DVD"), std::nullopt);
    EXPECT_EQ(parseDiscSize("700M"), 734003200);
}

TEST(FillOptions, DefaultsAndEveryOptionInItsForms)
{
    const FillOptions plain = parse({"music"});
    EXPECT_EQ(plain.target, 681574400);
    EXPECT_EQ(plain.block, 1);
    EXPECT_EQ(plain.reserve, 0);
    EXPECT_EQ(plain.discs, 1);
    EXPECT_EQ(plain.onlyDisc, 0);
    EXPECT_EQ(plain.output, OutputForm::list);
    EXPECT_FALSE(plain.keepTogether);
    EXPECT_FALSE(plain.maxDepth);
    EXPECT_FALSE(plain.timeLimit);
    EXPECT_EQ(plain.paths, std::vector<std::string>{"music"});

    const FillOptions full = parse({"-s", "dvd", "-b2048", "--reserve=1M", "-g", "1", "--max-depth", "3", "-n", "4",
                                    "--disc", "2", "--json", "--time-limit", "1.5", "a", "--", "-odd", "--all"});
    EXPECT_EQ(full.target, 4700372992);
    EXPECT_EQ(full.block, 2048);
    EXPECT_EQ(full.reserve, 1048576);
    EXPECT_EQ(full.capacity(), 4700372992 - 1048576);
    EXPECT_EQ(full.keepTogether, 1);
    EXPECT_EQ(full.maxDepth, 3);
    EXPECT_EQ(full.discs, 4);
    EXPECT_EQ(full.onlyDisc, 2);
    EXPECT_EQ(full.output, OutputForm::json);
    EXPECT_EQ(full.timeLimit, 1.5);
    EXPECT_EQ(full.paths, (std::vector<std::string>{"a", "-odd", "--all"}));

    EXPECT_EQ(parse({"--all", "--size=bd25", "x"}).discs, 0);
    EXPECT_EQ(parse({"--disc", "3", "x"}).discs, 3); // disc 3 needs the two before it
    EXPECT_EQ(parse({"-0", "--all", "--disc", "7", "x"}).output, OutputForm::nulPaths);
    EXPECT_EQ(parse({"--null", "x"}).output, OutputForm::nulPaths);
    EXPECT_EQ(parse({"-", "x"}).paths, (std::vector<std::string>{"-", "x"}));
    EXPECT_TRUE(parse({"--help", "--bogus"}).help);
}

TEST(FillOptions, ReadAsGnuToolsReadThem)
{
    const FillOptions combined = parse({"-L0", "dir"});
    EXPECT_TRUE(combined.followLinks);
    EXPECT_EQ(combined.output, OutputForm::nulPaths);
    EXPECT_EQ(combined.paths, std::vector<std::string>{"dir"});
    EXPECT_TRUE(parse({"--all", "--seq", "dir"}).sequential);
    EXPECT_EQ(parse({"--time=10", "dir"}).timeLimit, 10);
    EXPECT_EQ(parse({"--sizes-f", "list"}).sizesFrom, "list");  // the value follows
    EXPECT_EQ(parse({"dir", "--size=dvd"}).target, 4700372992); // options after paths too
    EXPECT_TRUE(parse({"--hel"}).help);
    EXPECT_TRUE(parse({"--vers"}).version);
}

TEST(FillOptions, BlocksBesideAnImageAreItsSectors)
{
    // The image counts whole 2048-byte sectors: that is the block the plan reports.
    EXPECT_EQ(parse({"-s", "dvd", "a"}).block, 2048);
    EXPECT_EQ(parse({"-b", "2048", "-s", "dvd", "a"}).block, 2048);
    EXPECT_EQ(parse({"-b", "4096", "-s", "dvd", "--image", "none", "a"}).block, 4096);
    EXPECT_EQ(parse({"-b", "4096", "-s", "4G", "a"}).block, 4096);
}

TEST(FillOptions, ASizeJustAboveAMediumIsPlannedButSaid)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"-s", "4.7G", "a"},
         "-s 4.7G is 5046586572 bytes, more than a dvd holds (4700372992 bytes: -s dvd); planning for 5046586572 "
         "bytes"},
        {{"--size=25G", "a"}, "--size 25G is 26843545600 bytes, more than a bd25 holds (25025314816 bytes: -s bd25)"},
        {{"-s", "8.5G", "a"}, "more than a dvd-dl holds"},
        {{"-s", "dvd", "a"}, ""},
        {{"-s", "4.7GB", "a"}, ""},             // below a DVD
        {{"-s", "700MB", "a"}, ""},             // above a cd74, but a cd80 holds it
        {{"-s", "5.5G", "a"}, ""},              // far from any medium: meant as written
        {{"-s", "4.7G", "-s", "dvd", "a"}, ""}, // the last size counts
    };
    for (const auto &[words, warning] : cases) {
        const FillOptions options = parse(words);
        if (warning.empty()) {
            EXPECT_TRUE(options.warnings.empty()) << testing::PrintToString(words);
        } else {
            ASSERT_EQ(options.warnings.size(), 1) << testing::PrintToString(words);
            EXPECT_NE(options.warnings.front().find(warning), std::string::npos) << options.warnings.front();
        }
    }
    EXPECT_EQ(parse({"-s", "4.7G", "a"}).target, 5046586572);
}

TEST(FillOptions, HelpFitsEightyColumnsAndNamesEveryOptionAndMedium)
{
    const std::string help(fillUsage());
    std::size_t lineStart = 0;
    for (std::size_t end = help.find('\n'); end != std::string::npos; end = help.find('\n', lineStart)) {
        EXPECT_LE(end - lineStart, 80) << help.substr(lineStart, end - lineStart);
        EXPECT_FALSE(help.substr(lineStart, end - lineStart).ends_with(' ')) << help.substr(lineStart, end - lineStart);
        lineStart = end + 1;
    }
    EXPECT_EQ(lineStart, help.size()); // the last line ends too
    for (const platform::CommandLineOption &option : fillOptionTable()) {
        const std::string name = "--" + std::string(option.longName);
        EXPECT_NE(help.find(name + (option.valueName.empty() ? "" : " ") + std::string(option.valueName)),
                  std::string::npos)
            << name;
        if (option.id < platform::firstLongOnlyId) {
            EXPECT_NE(help.find("  -" + std::string(1, char(option.id)) + ", " + name), std::string::npos) << name;
        }
    }
    for (const Medium &medium : media())
        EXPECT_NE(help.find(std::string(medium.name) + " " + std::to_string(medium.bytes)), std::string::npos)
            << medium.name;
}

TEST(FillOptions, ImageByDefaultOnlyForANamedMedium)
{
    const std::vector<std::pair<std::vector<std::string>, ImageForm>> cases{
        {{"a"}, ImageForm::none},
        {{"-s", "681984000", "a"}, ImageForm::none},
        {{"-s", "cd74", "a"}, ImageForm::iso},
        {{"--size=bd50", "a"}, ImageForm::iso},
        {{"-s", "cd74", "--image", "none", "a"}, ImageForm::none},
        {{"--image=iso", "-s", "700M", "a"}, ImageForm::iso},
    };
    for (const auto &[words, image] : cases)
        EXPECT_EQ(parse(words).image, image) << testing::PrintToString(words);
}

TEST(FillOptions, RefusesWithOneLineThatNamesTheFault)
{
    struct Refusal {
        const char *protects; // what the row keeps from being taken as a request
        std::vector<std::string> words;
        std::string reason; // part of the one line
    };
    const std::vector<Refusal> cases{
        {"a run with nothing to fill from", {}, "no PATH given"},
        {"a size with a multiple that is none", {"-s", "12x", "a"}, "-s: not a size"},
        {"a disc of no bytes", {"--size", "0", "a"}, "--size: not a size from 1 to 2305843009213693952 bytes"},
        {"a disc size past what sums can hold",
         {"-s", "99999999999999999999", "a"},
         "-s: not a size from 1 to 2305843009213693952 bytes"},
        {"an option whose value is missing at the end", {"-s"}, "-s needs a value"},
        {"blocks of no bytes", {"-b", "0", "a"}, "-b: not a size from 1 to"},
        {"a reserve that leaves no room on the disc", {"--reserve", "650M", "a"}, "--reserve must leave room"},
        {"a negative depth of folders kept together", {"-g", "-1", "a"}, "-g: not a whole number"},
        {"a depth that is no number", {"--max-depth", "x", "a"}, "--max-depth: not a whole number"},
        {"a plan of no discs", {"-n", "0", "a"}, "-n: not a whole number of at least 1"},
        {"a disc count past what a plan can number", {"-n", "99999999999", "a"}, "-n: at most 2147483647"},
        {"a time limit that would overflow when counted",
         {"--time-limit", "99999999999999999999", "a"},
         "--time-limit: at most 1000000000 seconds"},
        {"a count of discs and every disc at once", {"-n", "2", "--all", "a"}, "either --discs or --all"},
        {"a disc beyond the discs planned", {"-n", "2", "--disc", "3", "a"}, "--disc 3 lies beyond the 2 discs"},
        {"NUL-ended paths of several discs, which could not be told apart",
         {"-0", "-n", "2", "a"},
         "-0 prints one disc"},
        {"two forms of output at once", {"-0", "--json", "a"}, "either -0 or --json"},
        {"a time limit of no time", {"--time-limit", "0", "a"}, "--time-limit: not a number of seconds"},
        {"a negative time limit", {"--time-limit", "-1", "a"}, "--time-limit: not a number of seconds"},
        {"a time limit that never comes", {"--time-limit", "inf", "a"}, "--time-limit: not a number of seconds"},
        {"a value given to a switch", {"--all=yes", "a"}, "--all takes no value"},
        {"an image of a file system not modelled", {"--image", "udf", "a"}, "--image: iso or none, not udf"},
        {"a disc too small for an image's own file system",
         {"-s", "300000", "--image", "iso", "a"},
         "--image iso: an image takes 358400 bytes of its own"},
        {"a reserve that leaves no room for an image's own file system",
         {"-s", "cd74", "--reserve", "681700000", "a"},
         "more than the 284000 bytes a disc offers here"},
        {"a long option misspelt", {"--bogus", "a"}, "unknown option: --bogus"},
        {"a short option misspelt", {"-x", "a"}, "unknown option: -x"},
        {"a medium's name in capitals", {"-s", "DVD", "a"}, "nor a medium (cd74, cd80, dvd, dvd-dl, bd25, bd50): DVD"},
        {"a medium not known", {"-s", "dvd+r", "a"}, "-s: not a size from 1 to 2305843009213693952 bytes nor a medium"},
        {"a prefix of two long options", {"--siz=dvd", "a"}, "ambiguous option: --siz could be --size or --sizes-from"},
        {"blocks that the image's sectors would leave unused",
         {"-b", "4096", "-s", "dvd", "a"},
         "-b 4096: an ISO image keeps its files in 2048-byte sectors; add --image none"},
        {"blocks beside an image asked for by name",
         {"--image=iso", "--block=512", "a"},
         "--block 512: an ISO image keeps its files in 2048-byte sectors"},
        {"a value whose newline would break the message's line", {"-b", "\n09-12.732", "a"}, "-b: not a size"},
        {"a medium's name after a tab and before a carriage return", {"-s", "\tdvd\r", "a"}, "\\x09dvd\\x0d"},
    };
    for (const Refusal &each : cases) {
        SCOPED_TRACE(each.protects);
        try {
            parse(each.words);
            ADD_FAILURE() << "accepted: " << testing::PrintToString(each.words);
        } catch (const BadArguments &error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(each.reason), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

} // namespace
