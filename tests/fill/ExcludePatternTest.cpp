// --exclude's patterns: which paths below the given folder each one leaves out, case by case.
#include "fill/ExcludePattern.h"
#include "tests/fill/BacktrackingGlob.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace {

struct Case {
    std::string pattern;
    std::string path;
    bool folder;
    bool excluded;
};

TEST(ExcludePattern, MatchesAsDocumented)
{
    const std::vector<Case> cases{
        // Without a slash: the entry's own name, at any depth.
        {"*.tmp", "a.tmp", false, true},
        {"*.tmp", "deep/down/a.tmp", false, true},
        {"*.tmp", "a.tmp/inside", false, false}, // the folder a.tmp is met, and left out, on the way
        {"*.tmp", "a.tmp", true, true},
        {"cache", "x/cache", true, true},
        {"cache", "x/cached", true, false},
        {"c?che", "cache", false, true},
        {"c?che", "c/che", false, false},
        // A trailing slash: folders only.
        {"build/", "build", true, true},
        {"build/", "build", false, false},
        {"build/", "src/build", true, true},
        // A leading slash: the whole path from the given folder.
        {"/top.txt", "top.txt", false, true},
        {"/top.txt", "sub/top.txt", false, false},
        {"/sub/*.txt", "sub/a.txt", false, true},
        {"/sub/*.txt", "sub/deeper/a.txt", false, false},
        // A slash inside: the whole path or any end of it that starts after a slash.
        {"sub/*.txt", "sub/a.txt", false, true},
        {"sub/*.txt", "x/sub/a.txt", false, true},
        {"sub/*.txt", "xsub/a.txt", false, false},
        {"sub/*.txt", "sub/deeper/a.txt", false, false},
        // "**" crosses folders; so a pattern with it matches against paths.
        {"sub/**.txt", "sub/deeper/a.txt", false, true},
        {"**/cache", "a/b/cache", true, true},
        {"a/**/z", "a/z", false, false},
        {"a/**/z", "a/b/c/z", false, true},
        // Sets, ranges, negation, escapes.
        {"[ab]*", "apple", false, true},
        {"[ab]*", "cherry", false, false},
        {"[!ab]*", "cherry", false, true},
        {"[^ab]*", "apple", false, false},
        {"file[0-9]", "file7", false, true},
        {"file[0-9]", "fileX", false, false},
        {"[]]x", "]x", false, true},
        {"\\*", "*", false, true},
        {"\\*", "a", false, false},
        {"[unclosed", "[unclosed", false, true},
        // Names are bytes.
        {"caf\xe9*", "caf\xe9 au lait", false, true},
        {"*", "", false, true},
    };
    for (const Case &each : cases)
        EXPECT_EQ(ExcludePattern(each.pattern).matches(each.path, each.folder), each.excluded)
            << each.pattern << " on " << each.path << (each.folder ? " (a folder)" : "");
}

TEST(ExcludePattern, ManyStarsCostLittle)
{
    // Without remembering failed states this takes exponential time.
    const std::string path(200, 'a');
    EXPECT_FALSE(globMatches("**a**a**a**a**a**a**a**a**a**a**b", path));
    EXPECT_TRUE(globMatches("*a*a*a*a*a*a*a*a*a*a*", path));
}

// The matcher that runs every step at once gives what the first one, backtracking, gave: on a
// table of patterns and paths, and on patterns and paths drawn from the characters that mean
// something to a glob.
TEST(ExcludePattern, MatchesAsTheBacktrackingMatcherDid)
{
    const std::vector<std::string> patterns{
        "*",     "**",     "*.txt", "a*b",     "a**b",      "*/*",        "**/x",   "x/**",  "a/*/c",
        "?",     "a?c",    "[ab]",  "[!a]*",   "[^/]x",     "[a-c]/[!x]", "[]a]*",  "[",     "a[",
        "\\*",   "\\",     "a\\?",  "*a*a*b",  "**a**/**b", "a/**/b/*",   "*/**/*", "[*]?*", "[a\\]]",
        "[--/]", "**[!b]", "?*/?*", "a/b/c/d", "/",         "//",         "*/",     "a*/b**"};
    const std::vector<std::string> paths{"",         "a",     "b",       "x",     "ab",   "a/b",      "a/c",
                                         "abc",      "a.txt", "a/b.txt", "a/b/c", "a/x",  "x/x",      "*",
                                         "\\",       "]a",    "a]",      "[",     "a[",   "a/a/b",    "a/b/b/c/d",
                                         "aab/b/ab", "-/",    "/",       "//",    "a//b", "a/b/c/b/x"};
    for (const std::string &pattern : patterns)
        for (const std::string &path : paths)
            for (const bool atEachFolder : {false, true})
                EXPECT_EQ(GlobSteps(pattern).matches(path, atEachFolder),
                          backtracking::pathMatches(pattern, path, atEachFolder))
                    << pattern << " on " << path << (atEachFolder ? " at each folder" : "");

    std::mt19937_64 random(7);
    const std::string alphabet = "ab/*?[]!^-\\";
    const auto drawn = [&](std::size_t longest) {
        std::string text;
        for (std::size_t length = random() % (longest + 1); length > 0; --length)
            text += alphabet[random() % alphabet.size()];
        return text;
    };
    for (int trial = 0; trial < 20000; ++trial) {
        const std::string pattern = drawn(8);
        std::string path = drawn(10);
        std::erase_if(path, [&](char c) { return c != 'a' && c != 'b' && c != '/' && random() % 3 != 0; });
        const bool atEachFolder = trial % 2 == 1;
        ASSERT_EQ(GlobSteps(pattern).matches(path, atEachFolder),
                  backtracking::pathMatches(pattern, path, atEachFolder))
            << pattern << " on " << path << (atEachFolder ? " at each folder" : "");
    }
}

TEST(ExcludePattern, APatternThatNamesNothingIsRefused)
{
    for (const std::string pattern : {"", "/", "//"})
        EXPECT_THROW(ExcludePattern{pattern}, std::invalid_argument) << pattern;
}

} // namespace
