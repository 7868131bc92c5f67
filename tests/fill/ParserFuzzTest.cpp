// The parsers of what a user types or gives in a file, fed random input: lists of files and of
// sizes, --exclude patterns and command lines. Each input is either taken, with what the manual
// promises of it, or refused with one line; none crashes or throws anything else. A fixed
// number of inputs from fixed seeds, so that every run tries the same.
#include "fill/ExcludePattern.h"
#include "fill/FileList.h"
#include "fill/FillOptions.h"
#include "fill/image/IsoImageSize.h"
#include "tests/fill/BacktrackingGlob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Text of `length` up to `longest` from `alphabet`, with now and then any byte at all.
std::string drawnText(std::mt19937_64 &random, const std::string &alphabet, std::size_t longest)
{
    // Draws the text character by character, so the length is uniform over 0 to `longest` and an
    // empty text, which the parsers must also handle, comes up now and then.
    std::string text;
    for (std::size_t length = random() % (longest + 1); length > 0; --length)
        text += random() % 16 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    return text;
}

bool oneLine(const std::string &message)
{
    // A refusal counts as one line only if it says something; an empty message fails this just as
    // one with a newline does.
    return !message.empty() && message.find('\n') == std::string::npos;
}

// What a name may be once taken: not empty, without the separator, its path on a disc made of
// real names.
void expectTakenName(const std::string &name, char separator)
{
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find(separator), std::string::npos);
    // With a newline as the separator a NUL byte must still not survive into a name; with NUL as
    // the separator the check above already covers it.
    if (separator != '\0') {
        EXPECT_EQ(name.find('\0'), std::string::npos);
    }
    // Only the part from the offset `listedDiscPathAt` gives is checked part by part; if that part
    // is empty there is nothing more to check.
    const std::string_view onDisc = std::string_view(name).substr(listedDiscPathAt(name));
    if (onDisc.empty())
        return;
    // The loop runs while `start <= size`, so the part after the last slash is checked too: "a//b"
    // gives "a", "" and "b", and "a/" gives "a" and "", and each empty part fails.
    for (std::size_t start = 0; start <= onDisc.size();) {
        // `find` gives npos after the last slash; clamping it to the size makes the last part end
        // at the view's end.
        const std::size_t slash = std::min(onDisc.find('/', start), onDisc.size());
        const std::string_view part = onDisc.substr(start, slash - start);
        EXPECT_TRUE(!part.empty() && part != "." && part != "..") << name;
        start = slash + 1;
    }
}

TEST(ParserFuzz, FileListsAreTakenWholeOrRefusedWithTheEntrysNumber)
{
    // A fixed seed, so each run draws the same 20000 inputs.
    std::mt19937_64 random(2601);
    for (int trial = 0; trial < 20000; ++trial) {
        // Every four trials try each pairing once: 0 is newline without sizes, 1 newline with
        // sizes, 2 NUL without, 3 NUL with.
        const bool withSizes = trial % 2 == 1;
        const char separator = trial % 4 < 2 ? '\n' : '\0';
        // With sizes the alphabet adds digits, signs and tabs, so size fields come out both well
        // and badly formed.
        const std::string text = drawnText(random, withSizes ? "0123456789\t\n-+ ab/.\\" : "ab./\n\t\\ ", 60);
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        try {
            // Anything thrown other than BadList escapes this try and fails the test.
            const FileList list = parseFileList("LIST", text, separator, withSizes);
            EXPECT_EQ(list.source, "LIST");
            EXPECT_EQ(list.sizes.size(), withSizes ? list.names.size() : 0u);
            for (const std::int64_t size : list.sizes)
                EXPECT_GE(size, 0);
            // Written again as a list, the names (and sizes) read the same.
            std::string again;
            // Each entry is written back as size, tab, name, separator, e.g. size 12, name "a" and
            // '\n' give "12\ta\n".
            for (std::size_t at = 0; at < list.names.size(); ++at) {
                expectTakenName(list.names[at], separator);
                if (withSizes)
                    again += std::to_string(list.sizes[at]) + '\t';
                again += list.names[at] + separator;
            }
            const FileList reread = parseFileList("LIST", again, separator, withSizes);
            EXPECT_EQ(reread.names, list.names);
            EXPECT_EQ(reread.sizes, list.sizes);
            // One malformed entry more and the whole list is refused, at that entry.
            const std::string bad = withSizes ? "no tab" : std::string("a/../b");
            // Entries are counted as separators plus one, empty ones included: "a\n" counts 2, the
            // longer text is "a\n\n" plus the bad entry, so the refusal must name entry 3.
            const std::size_t entries = std::size_t(std::count(text.begin(), text.end(), separator)) + 1;
            std::string longer = text;
            longer += separator;
            longer += bad;
            try {
                parseFileList("LIST", longer, separator, withSizes);
                ADD_FAILURE() << "a malformed entry was taken";
            } catch (const BadList &error) {
                EXPECT_TRUE(std::string(error.what()).starts_with("LIST:" + std::to_string(entries + 1) + ": "))
                    << error.what();
            }
        } catch (const BadList &error) {
            const std::string message = error.what();
            EXPECT_TRUE(oneLine(message)) << message;
            EXPECT_TRUE(message.starts_with("LIST:")) << message;
            // `stoul` reads the digits after "LIST:" and stops at the next colon; with no digits
            // there it throws, and that fails the test.
            const std::size_t number = std::stoul(message.substr(5));
            EXPECT_GE(number, 1u);
            // The number must name an entry the text really has, from 1 to separators plus one.
            EXPECT_LE(number, std::size_t(std::count(text.begin(), text.end(), separator)) + 1) << message;
        }
    }
}

// What the manual says of a pattern, over the first matcher.
bool excludedAsDocumented(std::string_view glob, std::string_view path, bool folder)
{
    // Any number of trailing slashes mean folders only, so "a//" reads as "a/".
    const bool foldersOnly = glob.ends_with('/');
    while (glob.ends_with('/'))
        glob.remove_suffix(1);
    // Leading slashes anchor the pattern; it is then matched against the whole path with
    // `pathMatches(..., false)`.
    const bool wholePath = glob.starts_with('/');
    while (glob.starts_with('/'))
        glob.remove_prefix(1);
    if (foldersOnly && !folder)
        return false;
    if (wholePath)
        return backtracking::pathMatches(glob, path, false);
    // Unanchored patterns with a slash or "**" go to `pathMatches` with `true` instead.
    if (glob.find('/') != std::string_view::npos || glob.find("**") != std::string_view::npos)
        return backtracking::pathMatches(glob, path, true);
    // Any other pattern is matched against the last name only: "x/y/a.tmp" gives "a.tmp"; with no
    // slash npos + 1 is 0 and the whole path is used.
    return backtracking::globMatches(glob, path.substr(path.find_last_of('/') + 1));
}

TEST(ParserFuzz, ExcludePatternsOfAnyBytesMatchAsDocumented)
{
    std::mt19937_64 random(2602);
    for (int trial = 0; trial < 20000; ++trial) {
        // The glob alphabet has stars, question marks, brackets, negations, ranges and
        // backslashes, so malformed classes and escapes are drawn too.
        const std::string glob = drawnText(random, "ab/*?[]!^-\\.", 10);
        std::string path = drawnText(random, "ab/.", 14);
        // Paths given to the matcher never start with a slash.
        while (path.starts_with('/'))
            path.erase(0, 1);
        const bool folder = trial % 3 == 0;
        // A glob that is empty or all slashes names nothing; the constructor must throw
        // `invalid_argument` for exactly those and take every other glob.
        const bool namesNothing = glob.find_first_not_of('/') == std::string::npos;
        try {
            const ExcludePattern pattern(glob);
            EXPECT_FALSE(namesNothing) << glob;
            EXPECT_EQ(pattern.matches(path, folder), excludedAsDocumented(glob, path, folder))
                << glob << " on " << path << (folder ? " (a folder)" : "");
        } catch (const std::invalid_argument &) {
            EXPECT_TRUE(namesNothing) << glob;
        }
    }
}

// Words a command line is made of: options in every form, values good and bad, and paths.
const std::vector<std::string> words{"-s",
                                     "--size",
                                     "--size=cd74",
                                     "-sdvd",
                                     "-b",
                                     "--block=2048",
                                     "--image",
                                     "iso",
                                     "none",
                                     "--catalogue",
                                     "d-%d.list",
                                     "d.list",
                                     "--catalogue-format",
                                     "graft",
                                     "paths",
                                     "null",
                                     "--link-dir",
                                     "links",
                                     "--symlinks",
                                     "--force",
                                     "--reserve",
                                     "1M",
                                     "-g",
                                     "1",
                                     "--keep-together",
                                     "--max-depth",
                                     "0",
                                     "-n",
                                     "3",
                                     "-n2",
                                     "--discs",
                                     "--all",
                                     "--sequential",
                                     "--disc",
                                     "2",
                                     "-0",
                                     "--null",
                                     "--json",
                                     "-L",
                                     "--follow",
                                     "--exclude",
                                     "*.tmp",
                                     "/",
                                     "--files-from",
                                     "--sizes-from",
                                     "-",
                                     "list",
                                     "--null-input",
                                     "--time-limit",
                                     "1.5",
                                     "-1",
                                     "1e400",
                                     "nan",
                                     "99999999999999999999",
                                     "700M",
                                     "cd74",
                                     "dvd",
                                     "bd25",
                                     "1K",
                                     "x",
                                     "photos",
                                     "--",
                                     "-",
                                     "--unknown",
                                     "-q",
                                     "=",
                                     "--size=",
                                     "--all=1",
                                     "",
                                     "-s0",
                                     "-b0",
                                     "--reserve=700M"};

TEST(ParserFuzz, CommandLinesAreTakenConsistentlyOrRefusedWithOneLine)
{
    // Its own fixed seed, so that changing one test leaves the others' inputs alone.
    std::mt19937_64 random(2603);
    int taken = 0;
    for (int trial = 0; trial < 30000; ++trial) {
        std::vector<std::string> held;
        // From none to six words; about one in 20 is drawn text of option characters, digits and
        // size suffixes rather than a listed word.
        for (std::size_t count = random() % 7; count > 0; --count) {
            held.push_back(random() % 20 == 0 ? drawnText(random, "-=abs0123456789%dMK.", 12)
                                              : words[random() % words.size()]);
        }
        // The views point into `held`, which lives until the end of this trial.
        const std::vector<std::string_view> arguments(held.begin(), held.end());
        std::string shown;
        for (const std::string &word : held)
            shown += " '" + word + "'";
        SCOPED_TRACE(shown);
        std::optional<std::string> refusal;
        FillOptions options;
        try {
            options = parseFillOptions(arguments);
        } catch (const BadArguments &error) {
            refusal = error.what();
            EXPECT_TRUE(oneLine(*refusal)) << *refusal;
        }
        // The same words, the same answer.
        try {
            // A second parse of the same words must be taken if the first was, or refused with the
            // same message.
            parseFillOptions(arguments);
            EXPECT_FALSE(refusal) << *refusal;
        } catch (const BadArguments &error) {
            EXPECT_EQ(refusal, std::string(error.what()));
        }
        // Help and version need no paths or sizes, so only other taken lines are checked against
        // the rules below.
        if (refusal || options.help || options.version)
            continue;
        // Counted so that the end of the test can show the word list does not only make refusals.
        ++taken;
        EXPECT_GT(options.target, 0);
        EXPECT_GE(options.block, 1);
        EXPECT_GE(options.reserve, 0);
        EXPECT_LT(options.reserve, options.target);
        EXPECT_GE(options.discs, 0);
        EXPECT_GE(options.onlyDisc, 0);
        if (options.discs > 0) {
            EXPECT_LE(options.onlyDisc, options.discs);
        }
        // Something has to be read: paths, a list of files or a list of sizes.
        EXPECT_TRUE(!options.paths.empty() || options.filesFrom || options.sizesFrom);
        // Both lists cannot be read from standard input.
        EXPECT_FALSE(options.filesFrom == "-" && options.sizesFrom == "-");
        // NUL-separated input is only for a list file.
        if (options.listSeparator == '\0') {
            EXPECT_TRUE(options.filesFrom || options.sizesFrom);
        }
        if (options.symbolicLinks) {
            EXPECT_TRUE(options.linkDir);
        }
        if (options.output == OutputForm::nulPaths) {
            // NUL-separated paths out are for one disc only, named or the only one.
            EXPECT_TRUE(options.onlyDisc > 0 || options.discs == 1);
        }
        if (options.image == ImageForm::iso) {
            // An ISO image must leave room beyond its least overhead.
            EXPECT_GT(options.capacity(), isoLeastOverhead());
        }
        if (options.timeLimit) {
            EXPECT_GE(*options.timeLimit, 0);
        }
        // A catalogue written for several discs needs "%d" in its name so each disc gets its own
        // file.
        if (options.catalogue && options.discs != 1 && options.onlyDisc == 0) {
            EXPECT_NE(options.catalogue->find("%d"), std::string::npos);
        }
        // Words after "--" are paths, whatever they look like ("--" itself too, once options ended).
        std::vector<std::string_view> more(arguments);
        more.insert(more.end(), {"--", "--all", "-s"});
        const FillOptions withPaths = parseFillOptions(more);
        // At least two more paths: if the line already had "--", the appended "--" becomes a path
        // as well.
        ASSERT_GE(withPaths.paths.size(), options.paths.size() + 2);
        EXPECT_EQ(withPaths.paths[withPaths.paths.size() - 2], "--all");
        EXPECT_EQ(withPaths.paths.back(), "-s");
    }
    // Over 100 of the 30000 lines must be taken, so the checks above are really reached.
    EXPECT_GT(taken, 100); // the words make command lines that are taken, too
}

} // namespace
