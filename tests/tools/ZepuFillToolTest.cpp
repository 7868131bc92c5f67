// zepu-fill run as its users run it, on small temporary trees: output byte for byte, names
// that are not text, links and unreadable folders, the options' errors, the time limit, stop
// signals, lost output, running out of memory, and a hundred thousand files.
#include "tests/fill/image/ImageMakers.h"
#include "tests/platform/TemporaryTree.h"
#include "tests/tools/LostOutput.h"
#include "tests/tools/ToolProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Every run goes through here, so each test starts the same built zepu-fill binary; runAs defaults
// to an ordinary user and hooks to none, which gives a plain run with the test's environment.
ToolRun runTool(const std::vector<std::string> &arguments, RunAs runAs = RunAs::user, const RunHooks &hooks = {})
{
    return runToolProcess(ZEPU_FILL_TOOL, arguments, runAs, hooks);
}

// Sends `signal` a moment after zepu-fill is ready for it: while it searches, or waits for a list.
RunHooks signalOnceUnderWay(int signal)
{
    // The hook is handed the child's process id. The fixed 300 ms is the "moment" of the comment
    // above: it is a sleep, not a handshake, so it relies on the callers giving zepu-fill work
    // that outlasts it, such as 1500 files to search or a list that never ends.
    return {{}, {}, [signal](pid_t child) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                kill(child, signal);
            }};
}

// Splits on '\n' with getline, so a trailing newline adds no empty last element and a last line
// without one still counts: "a\nb\n" and "a\nb" both give {"a", "b"}, and "" gives {}. Tests use
// it both for stdout plans and for the stderr summary, one disc per line.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Files shaped like a video folder, no two alike, in plain bytes: few fit a disc, no disc is
// filled to the byte, and proving each one takes the coarse buckets: a long run with --all.
void videoFolder(const TemporaryTree &tree, int count)
{
    // Fixed seed 31, so the folder is the same on every run. Sizes are 50e6 * 80^u for u in [0,
    // 1), so they run from 50,000,000 up to just under 4,000,000,000 bytes. Those above
    // 681,984,000 (the cd74 size the manual test lists) fit no cd74 at all.
    std::mt19937_64 random(31);
    for (int index = 0; index < count; ++index)
        tree.file("v" + std::to_string(index),
                  std::int64_t(50e6 * std::pow(80.0, std::uniform_real_distribution<double>(0, 1)(random))));
}

// Output lines are disc, size and path, tab-separated and in path order. With -s 1000 and no --all
// only disc 1 is planned: a + c = 1000 fills it to the byte, the empty file rides along, and b
// (500) is the one file not placed.
TEST(ZepuFillTool, ListsTheFullestDiscAndSummarisesIt)
{
    TemporaryTree tree;
    tree.folder("music");
    tree.file("music/a", 600);
    tree.file("music/b", 500);
    tree.file("music/c", 400);
    tree.file("music/empty", 0);
    // The folder is given without a trailing slash here and with one below; both runs print
    // "music/a" with a single slash.
    const ToolRun one = runTool({"-s", "1000", tree.root() + "music"});
    EXPECT_EQ(one.exitStatus, 0);
    const std::string folder = tree.root() + "music/";
    EXPECT_EQ(one.out, "1\t600\t" + folder + "a\n1\t400\t" + folder + "c\n1\t0\t" + folder + "empty\n");
    EXPECT_EQ(one.err, "disc 1: 1000 bytes, 100.00% of 1000, 3 files, optimal\nnot placed: 1 file, 500 bytes\n");

    // --reserve 10 leaves 990 bytes of room, so a + c = 1000 no longer fits. The fullest disc
    // becomes b + c + empty = 900, and a goes alone to disc 2; the percentages stay measured
    // against the 1000 given, not the 990.
    const ToolRun all = runTool({"--all", "-s", "1000", "--reserve", "10", tree.root() + "music/"});
    EXPECT_EQ(all.out,
              "1\t500\t" + folder + "b\n1\t400\t" + folder + "c\n1\t0\t" + folder + "empty\n2\t600\t" + folder + "a\n");
    EXPECT_EQ(all.err, "disc 1: 900 bytes, 90.00% of 1000, 3 files, optimal\n"
                       "disc 2: 600 bytes, 60.00% of 1000, 1 file, optimal\n"
                       "2 discs, the fewest possible\n");
}

// Four files of 12,000 bytes and eight of 5,000 onto 20,000: the fullest disc first takes four
// small files twice, and each large one then needs a disc of its own; five discs hold them all,
// and no fewer can (88,000 bytes).
TEST(ZepuFillTool, AllTakesTheFewestDiscsAndSequentialKeepsDiscAfterDisc)
{
    TemporaryTree tree;
    for (int file = 0; file < 12; ++file)
        tree.file("f" + std::to_string(file), file < 4 ? 12000 : 5000);
    // 4 * 12000 + 8 * 5000 = 88000 bytes on 20000-byte discs is 4.4, so 5 discs is the lower
    // bound. The summary holds five disc lines and the count, six lines in all.
    const ToolRun fewest = runTool({"--all", "-s", "20000", tree.root()});
    EXPECT_EQ(fewest.exitStatus, 0);
    const auto fewestSummary = lines(fewest.err);
    ASSERT_EQ(fewestSummary.size(), 6u) << fewest.err;
    EXPECT_EQ(fewestSummary.back(), "5 discs, the fewest possible");
    // Disc 2 could hold four small files, but then the large ones would need a disc each.
    EXPECT_EQ(fewestSummary[0], "disc 1: 20000 bytes, 100.00% of 20000, 4 files, optimal");
    // Only disc 2 is "best found": 12000 + 5000 = 17000 is reached, but the search does not prove
    // it the fullest. The three after it are proven optimal. The sum checks: 20000 + 4 * 17000 =
    // 88000.
    EXPECT_EQ(fewestSummary[1], "disc 2: 17000 bytes, 85.00% of 20000, 2 files, best found");
    for (std::size_t disc = 2; disc < 5; ++disc)
        EXPECT_EQ(fewestSummary[disc],
                  "disc " + std::to_string(disc + 1) + ": 17000 bytes, 85.00% of 20000, 2 files, optimal");

    // Sequential filling takes the fullest disc each time: four small files, then the other four
    // small files, then each large file alone. That makes 6 discs, so 7 summary lines, and the
    // count line names the lower bound of 5 instead of claiming the fewest.
    const ToolRun sequential = runTool({"--all", "--sequential", "-s", "20000", tree.root()});
    EXPECT_EQ(sequential.exitStatus, 0);
    const auto sequentialSummary = lines(sequential.err);
    ASSERT_EQ(sequentialSummary.size(), 7u) << sequential.err;
    EXPECT_EQ(sequentialSummary[0], "disc 1: 20000 bytes, 100.00% of 20000, 4 files, optimal");
    EXPECT_EQ(sequentialSummary.back(), "6 discs; at least 5 are needed");

    const ToolRun json = runTool({"--all", "--sequential", "--json", "-s", "20000", tree.root()});
    // The two-space indent in the pattern matches the top-level keys of the JSON, not keys inside
    // a disc.
    EXPECT_NE(json.out.find("\"discCount\": 6,\n  \"lowerBound\": 5,\n  \"minimal\": false,\n"), std::string::npos)
        << json.out;
}

TEST(ZepuFillTool, JsonWithBlocksAndFoldersKeptTogether)
{
    TemporaryTree tree;
    for (const char *album : {"one", "two", "three"}) {
        tree.folder(album);
        for (int track = 0; track < 3; ++track)
            tree.file(std::string(album) + "/" + std::to_string(track), 1000 + 100 * track); // 1 block each
    }
    tree.file("loose", 5000); // 3 blocks
    // -b 2048 rounds each file up to whole blocks, 14K is 14336 bytes or 7 blocks, and -g 1 makes
    // each folder one level below the given path a unit placed whole.
    const ToolRun run = runTool({"--all", "-b", "2048", "-s", "14K", "-g", "1", "--json", tree.root()});
    EXPECT_EQ(run.exitStatus, 0);
    // Albums of 3 blocks and the loose file of 3: two units a disc of 7 blocks.
    EXPECT_NE(run.out.find("\"target\": 14336,\n  \"reserve\": 0,\n  \"block\": 2048,"), std::string::npos) << run.out;
    // Two 3-block units make 6 blocks or 12288 bytes, which is 85.71% of 14336. Four units of 3
    // blocks need at least two discs of 7, so two is also the lower bound.
    EXPECT_NE(run.out.find("\"disc\": 2,\n      \"fill\": 12288,\n      \"percent\": 85.71,\n      \"optimal\": true,\n"
                           "      \"shortOfOptimumAtMost\": 0,\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("\"disc\": 3"), std::string::npos);
    // Each album's files on one disc.
    for (const char *album : {"one", "two", "three"}) {
        std::set<std::size_t> discs;
        // Only the failure message uses this offset.
        const std::size_t first = run.out.find(tree.root() + album + "/0");
        for (int track = 0; track < 3; ++track) {
            const std::size_t at = run.out.find(tree.root() + album + "/" + std::to_string(track));
            ASSERT_NE(at, std::string::npos);
            // rfind finds the disc entry opening just before the path, so tracks of the same album
            // yield one offset exactly when they sit in the same disc's list.
            discs.insert(run.out.rfind("\"disc\": ", at));
        }
        EXPECT_EQ(discs.size(), 1u) << album << " split at " << first;
    }
    EXPECT_NE(run.out.find("\"discCount\": 2,\n  \"lowerBound\": 2,\n  \"minimal\": true,\n"), std::string::npos)
        << run.out;
    const auto summary = lines(run.err);
    ASSERT_EQ(summary.size(), 3u) << run.err;
    EXPECT_EQ(summary[2], "2 discs, the fewest possible");
    // "disc N: 12288 bytes, 85.71% of 14336, " is 38 characters, so position 38 holds the
    // file-count digit: 6 for two albums, 4 for an album with the loose file. Which disc gets the
    // loose file is not fixed, hence either order.
    const std::string files = summary[0].substr(38, 1) + summary[1].substr(38, 1); // 3 + 3 and 3 + 1
    EXPECT_TRUE(files == "64" || files == "46") << run.err;
    for (std::size_t disc = 0; disc < 2; ++disc) {
        EXPECT_TRUE(summary[disc].starts_with("disc " + std::to_string(disc + 1) + ": 12288 bytes, 85.71% of 14336, "));
        EXPECT_TRUE(summary[disc].ends_with(" files, optimal"));
    }
}

TEST(ZepuFillTool, NulSeparatedPathsKeepOddNamesByteForByte)
{
    TemporaryTree tree;
    // The names start with a dash, hold a newline, a tab, a high byte, quotes and a backslash, and
    // have outer spaces. Sizes 100 to 105 keep every file distinct.
    const std::vector<std::string> names{"-dash",  std::string("new\nline", 8), "tab\there", "caf\xe9", "quote'\"\\",
                                         " space "};
    for (std::size_t at = 0; at < names.size(); ++at)
        tree.file(names[at], 100 + std::int64_t(at));
    const ToolRun first = runTool({"-0", "-s", "1M", tree.root()});
    EXPECT_EQ(first.exitStatus, 0);
    std::vector<std::string> sorted = names;
    // std::sort orders bytes as the tool is expected to print paths, and with -0 each path ends in
    // a NUL with no size or disc column.
    std::sort(sorted.begin(), sorted.end());
    std::string expected;
    for (const std::string &name : sorted)
        expected += tree.root() + name + '\0';
    EXPECT_EQ(first.out, expected);

    // With sizes 100 to 105 any two sum to 201 to 209 and any three to at least 303, so a 211-byte
    // disc holds exactly two files. That gives three discs, and --disc 2 prints only disc 2's two
    // paths.
    const ToolRun second = runTool({"--all", "--disc", "2", "-0", "-s", "211", tree.root()});
    EXPECT_EQ(second.exitStatus, 0);
    EXPECT_EQ(std::count(second.out.begin(), second.out.end(), '\0'), 2);
    EXPECT_EQ(lines(second.err).size(), 4u) << second.err; // three discs and their count
}

TEST(ZepuFillTool, LinksAreLinksUnlessFollowedAndWhatCannotBeReadSetsTheStatus)
{
    TemporaryTree tree;
    const std::string root = tree.root();
    // The dropped-rights run must be able to search the root folder itself; only "locked" is meant
    // to be unreadable.
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    tree.file("real", 300);
    tree.link("to-file", "real");
    tree.link("dangling", "gone");
    tree.folder("inside");
    tree.file("inside/x", 50);
    tree.link("to-folder", "inside");
    tree.folder("locked");
    tree.file("locked/secret", 70);
    ASSERT_EQ(chmod((root + "locked").c_str(), 0), 0);

    // RunAs::withoutRootsRights keeps a test run as root from reading the mode-0 folder anyway.
    // Exit status 77 is how the run reports that no user namespace was available.
    const ToolRun run = runTool({"-s", "1G", root}, RunAs::withoutRootsRights);
    if (run.exitStatus == 77)
        GTEST_SKIP() << "no user namespace to drop root's rights in";
    EXPECT_EQ(run.exitStatus, 1) << "a folder given was not read in full";
    // Without -L every link is listed as a file of 0 bytes: the dangling one, the link to a file
    // and the link to a folder alike. The disc sums only real data, 300 + 50 = 350 bytes.
    EXPECT_EQ(run.out, "1\t0\t" + root + "dangling\n1\t50\t" + root + "inside/x\n1\t300\t" + root + "real\n1\t0\t" +
                           root + "to-file\n1\t0\t" + root + "to-folder\n");
    EXPECT_EQ(lines(run.err),
              (std::vector<std::string>{"zepu-fill: cannot read folder " + root + "locked: Permission denied",
                                        "disc 1: 350 bytes, 0.00% of 1073741824, 5 files, optimal"}));

    const ToolRun json = runTool({"--json", root + "to-file", root + "real"});
    // A link's JSON entry carries its target text as stored, here the relative "real", with size
    // 0.
    EXPECT_NE(json.out.find("{\"path\": \"" + root + "to-file\", \"size\": 0, \"link\": \"real\"}"), std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("{\"path\": \"" + root + "real\", \"size\": 300}"), std::string::npos) << json.out;

    // Followed, the link to a file is a second name of it, and the folder behind the link has
    // been read already.
    const ToolRun followed =
        runTool({"-L", "-s", "1G", root + "inside", root + "real", root + "to-file", root + "to-folder"});
    EXPECT_EQ(followed.exitStatus, 0);
    // to-folder leads to "inside", already read from the argument before it, so inside/x appears
    // once. to-file still gets a line of its own, with real's 300 bytes.
    EXPECT_EQ(followed.out, "1\t50\t" + root + "inside/x\n1\t300\t" + root + "real\n1\t300\t" + root + "to-file\n");

    const ToolRun nothing = runTool({root + "locked", root + "missing"}, RunAs::withoutRootsRights);
    // Status 3 is kept for runs where no given path could be read at all, as opposed to status 1
    // for runs with a plan of the rest. The errors come in the order the paths were given.
    EXPECT_EQ(nothing.exitStatus, 3);
    EXPECT_EQ(nothing.out, "");
    EXPECT_EQ(lines(nothing.err),
              (std::vector<std::string>{"zepu-fill: cannot read folder " + root + "locked: Permission denied",
                                        "zepu-fill: cannot read " + root + "missing: No such file or directory",
                                        "zepu-fill: nothing could be read"}));
}

TEST(ZepuFillTool, AFolderThatCanBeListedButNotSearchedIsReported)
{
    TemporaryTree tree;
    const std::string root = tree.root();
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    tree.file("top", 3);
    tree.folder("listable");
    tree.file("listable/inside", 11);
    // Mode 0444 allows reading the folder's names but not searching it, so no entry can be looked
    // up. The whole folder is reported with the same message as an unlistable one, and its file is
    // not placed.
    ASSERT_EQ(chmod((root + "listable").c_str(), 0444), 0);
    const std::string warning = "zepu-fill: cannot read folder " + root + "listable: Permission denied";

    const ToolRun inside = runTool({root}, RunAs::withoutRootsRights);
    if (inside.exitStatus == 77)
        GTEST_SKIP() << "no user namespace to drop root's rights in";
    EXPECT_EQ(inside.exitStatus, 1);
    EXPECT_EQ(inside.out, "1\t3\t" + root + "top\n");
    EXPECT_EQ(lines(inside.err).front(), warning);

    const ToolRun alone = runTool({root + "listable"}, RunAs::withoutRootsRights);
    // Given alone, the unsearchable folder leaves nothing readable, so the run ends with status 3
    // rather than 1.
    EXPECT_EQ(alone.exitStatus, 3);
    EXPECT_EQ(alone.out, "");
    EXPECT_EQ(lines(alone.err), (std::vector<std::string>{warning, "zepu-fill: nothing could be read"}));
}

TEST(ZepuFillTool, EachFileOnceThroughOverlappingPathsAndLinkLoops)
{
    TemporaryTree tree;
    const std::string root = tree.root();
    tree.folder("ux");
    tree.folder("ux/A");
    // 500 + 300 + 300 MiB is more than the 1 GiB disc, so --all spreads them over two discs and
    // every file must still appear.
    tree.file("ux/A/big", 500 << 20);
    tree.file("ux/b", 300 << 20);
    tree.file("ux/c", 300 << 20);
    // "up" and "self" make loops: followed, they lead back into folders being read.
    tree.link("ux/A/up", "..");
    tree.link("ux/A/self", ".");
    for (const std::vector<std::string> &options : {std::vector<std::string>{}, std::vector<std::string>{"-L"}}) {
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"--all", "-s", "1G"});
        // The paths overlap: ux, a folder inside it, a file inside that, and ux again with a
        // trailing slash. Each file must still be listed once.
        for (const std::string path : {"ux", "ux/A", "ux/A/big", "ux/"})
            arguments.push_back(root + path);
        const ToolRun run = runTool(arguments);
        SCOPED_TRACE(testing::PrintToString(options));
        EXPECT_EQ(run.exitStatus, 0);
        // A multiset, so a path listed twice shows up as a difference from the expected set.
        std::multiset<std::string> files;
        for (const std::string &line : lines(run.out))
            files.insert(line.substr(line.rfind('\t') + 1));
        const std::multiset<std::string> expected =
            options.empty() ? std::multiset<std::string>{root + "ux/A/big", root + "ux/A/self", root + "ux/A/up",
                                                         root + "ux/b", root + "ux/c"}
                            : std::multiset<std::string>{root + "ux/A/big", root + "ux/b", root + "ux/c"};
        EXPECT_EQ(files, expected) << run.out;
    }
}

// Standard input holding `text` for the run.
RunHooks withInput(const std::string &text)
{
    // This hook runs in the child. The whole text is written before the program starts, so it must
    // fit in what a pipe holds; the inputs here are a few hundred bytes. Closing the write end
    // lets the program see end of input after the text.
    return {[text] {
                int ends[2];
                if (pipe(ends) != 0 || write(ends[1], text.data(), text.size()) != ssize_t(text.size()))
                    _exit(126);
                close(ends[1]);
                dup2(ends[0], STDIN_FILENO);
                close(ends[0]);
            },
            {},
            {}};
}

TEST(ZepuFillTool, FileListsFromStandardInputAndFromFiles)
{
    TemporaryTree tree;
    const std::string root = tree.root();
    tree.folder("music");
    tree.file("music/a", 10);
    tree.file("music/b\nc", 20);
    tree.file("music/d", 30);

    // This variable named lines hides the helper of that name for the rest of the test. The input
    // lists d, a, an empty line and a again: the empty line is skipped, a is listed once, and
    // output is in path order.
    const ToolRun lines = runTool({"--files-from", "-", "-s", "1K"}, RunAs::user,
                                  withInput(root + "music/d\n" + root + "music/a\n\n" + root + "music/a\n"));
    EXPECT_EQ(lines.exitStatus, 0);
    EXPECT_EQ(lines.out, "1\t10\t" + root + "music/a\n1\t30\t" + root + "music/d\n");

    const ToolRun nul = runTool({"--files-from=-", "--null-input", "-s", "1K"}, RunAs::user,
                                withInput(root + "music/b\nc" + '\0' + root + "music/a" + '\0'));
    EXPECT_EQ(nul.exitStatus, 0);
    EXPECT_EQ(nul.out, "1\t10\t" + root + "music/a\n1\t20\t" + root + "music/b\\nc\n");

    // Sizes of files that are not here, as du -ab prints them: the folders' totals are left out.
    std::ofstream(root + "sizes") << "500000000\t./far/one\n400000000\t./far/two\n900004096\t./far\n"
                                     "150000000\t./three\n1050008192\t.\n";
    const ToolRun sizes = runTool({"--sizes-from", root + "sizes", "-s", "cd74", "--all"});
    EXPECT_EQ(sizes.exitStatus, 0);
    EXPECT_EQ(sizes.out, "1\t500000000\t./far/one\n1\t150000000\t./three\n2\t400000000\t./far/two\n") << sizes.err;

    // An empty list is no error: status 0 and an empty plan, unlike the status 3 for given paths
    // that could not be read.
    const ToolRun empty = runTool({"--files-from", "-"}, RunAs::user, withInput(""));
    EXPECT_EQ(empty.exitStatus, 0);
    EXPECT_EQ(empty.out, "");
}

TEST(ZepuFillTool, AListThatCannotBeReadOrIsMalformedIsNamedWithStatus2)
{
    TemporaryTree tree;
    const std::string root = tree.root();
    // The third line's size "1.5K" is what the second case's message points at.
    std::ofstream(root + "sizes") << "10\t./a\n20\t./b\n1.5K\t./c\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"--files-from", root + "missing"},
         "",
         "zepu-fill: cannot read " + root + "missing: No such file or directory\n"},
        {{"--sizes-from", root + "sizes"}, "", "zepu-fill: " + root + "sizes:3: SIZE is not a whole number of bytes\n"},
        {{"--sizes-from", "-"}, "10 a\n", "zepu-fill: standard input:1: not SIZE<TAB>NAME: no tab\n"},
        {{"--files-from", "-"},
         std::string("a\0b\n", 4),
         "zepu-fill: standard input:1: a NUL byte in a name (a NUL-separated list needs --null-input)\n"},
    };
    for (const Case &each : cases) {
        // Cases that read a file still get empty standard input from withInput, so none waits on
        // the terminal.
        const ToolRun run = runTool(each.arguments, RunAs::user, withInput(each.input));
        SCOPED_TRACE(testing::PrintToString(each.arguments));
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, each.message);
    }
}

TEST(ZepuFillTool, ExcludedNamesAndPathsAreLeftOut)
{
    TemporaryTree tree;
    const std::string root = tree.root();
    tree.folder("photos");
    tree.file("photos/a.jpg", 1);
    tree.file("photos/a.xmp", 2);
    tree.folder("photos/.thumbnails");
    tree.file("photos/.thumbnails/a.jpg", 3);
    tree.folder("photos/2024");
    tree.file("photos/2024/b.jpg", 4);
    const ToolRun run =
        runTool({"--exclude", "*.xmp", "--exclude=.thumbnails/", "--exclude", "/2024/*.jpg", root + "photos"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, "1\t1\t" + root + "photos/a.jpg\n");
}

// genisoimage -J keeps 64 characters of a name: a disc with two names alike in those is said to
// need xorriso, and only that disc.
TEST(ZepuFillTool, NamesAlikeInTheirFirst64CharactersNameTheirDisc)
{
    TemporaryTree tree;
    const std::string root = tree.root();
    // All three long names share these same first 64 characters, while "short" shares none.
    const std::string stem(64, 'n');
    tree.folder("long");
    tree.file("long/" + stem + "-one", 700);
    tree.file("long/" + stem + "-two", 700);
    tree.file("long/" + stem, 10);
    tree.file("long/short", 10);
    // 700 + 700 exceeds a 1000-byte disc, so the two longer names land on different discs. The
    // 64-character name goes with one of them, so exactly one disc's line should carry the
    // warning.
    const ToolRun apart = runTool({"-s", "1000", "--all", root + "long"});
    EXPECT_EQ(apart.exitStatus, 0) << apart.err;
    const std::vector<std::string> said = lines(apart.err);
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(std::count_if(said.begin(), said.end(),
                            [](const std::string &line) { return line.find("genisoimage -J refuses") != line.npos; }),
              1)
        << apart.err; // the disc with the 64-character name beside one of the longer ones
    // A disc holding only "short" has no two names alike, so nothing about genisoimage is said.
    const ToolRun alone = runTool({"-s", "1000", root + "long/short"});
    EXPECT_EQ(alone.err.find("genisoimage"), std::string::npos) << alone.err;
    // With -s 2000 everything fits disc 1, so the warning names disc 1 and the shared stem.
    const ToolRun together = runTool({"-s", "2000", root + "long"});
    EXPECT_NE(together.err.find("zepu-fill: disc 1: genisoimage -J refuses " + stem), std::string::npos)
        << together.err;
}

TEST(ZepuFillTool, FifosAndSocketsArePassedOverWithACount)
{
    TemporaryTree tree;
    const std::string root = tree.root();
    tree.file("file", 5);
    ASSERT_EQ(mkfifo((root + "fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((root + "fifo2").c_str(), 0644), 0);
    const ToolRun run = runTool({root});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, "1\t5\t" + root + "file\n");
    // Two FIFOs give one line with their count, and "the first" is fifo, ahead of fifo2 in path
    // order. The status stays 0.
    EXPECT_EQ(lines(run.err)[0], "zepu-fill: passed over 2 FIFOs, sockets or devices, which hold no data for a disc; "
                                 "the first: " +
                                     root + "fifo");
}

// Something given that was not read in full ends with status 1 and the plan of the rest, as
// du and find end then; what holds no data (a FIFO) is no such thing. Each case runs du (and
// find where it reads the same) on the same input.
TEST(ZepuFillTool, WhatWasNotReadInFullEndsWithStatus1AsDuAndFindDo)
{
    TemporaryTree tree;
    const std::string root = tree.root();
    tree.folder("music");
    tree.file("music/a", 10);
    tree.link("music/gone", "nothing-there");
    ASSERT_EQ(mkfifo((root + "music/fifo").c_str(), 0644), 0);
    // The same two names in both forms, so the tool's newline list and du's NUL-separated
    // --files0-from read the same input.
    std::ofstream(root + "list") << root + "music/a\n" + root + "missing\n";
    std::ofstream(root + "list0") << root + "music/a" + '\0' + root + "missing" + '\0';
    struct Case {
        const char *what;
        std::vector<std::string> zepuFill;
        std::vector<std::vector<std::string>> peers; // du, and find where it reads the same
        int status;
    };
    const std::vector<Case> cases{
        {"everything read, links kept as links, a FIFO passed over",
         {root + "music"},
         {{"du", "-s", root + "music"}, {"find", root + "music"}},
         0},
        {"a given path missing beside a folder read",
         {root + "music", root + "missing"},
         {{"du", "-s", root + "music", root + "missing"}, {"find", root + "music", root + "missing"}},
         1},
        {"a listed name missing", {"--files-from", root + "list"}, {{"du", "--files0-from=" + root + "list0"}}, 1},
        {"followed, a link that names nothing", {"-L", root + "music"}, {{"du", "-sL", root + "music"}}, 1},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        const ToolRun run = runTool(each.zepuFill);
        EXPECT_EQ(run.exitStatus, each.status) << run.err;
        // Whatever the status, music/a with its 10 bytes must still be in the plan of the rest.
        EXPECT_NE(run.out.find("1\t10\t" + root + "music/a\n"), std::string::npos) << run.out;
        for (const std::vector<std::string> &peer : each.peers) {
            std::string errors;
            int status = -1;
            // runProgram puts du's or find's stderr in errors and its exit status in status; -1
            // stays if the peer never reports one.
            runProgram(peer, errors, &status);
            EXPECT_EQ(status, each.status) << peer.front() << ": " << errors;
        }
    }
}

TEST(ZepuFillTool, BadArgumentsGetOneLineAndStatus2)
{
    struct Refused {
        const char *protects; // what the row keeps from being taken as a request
        std::vector<std::string> arguments;
    };
    const std::vector<Refused> refused{
        {"neither a path nor a list", {}},
        {"a disc of 0 bytes", {"-s", "0", "x"}},
        {"a medium that is not one of the list", {"-s", "cd"}},
        {"--size without its value", {"--size"}},
        {"a block that is not whole bytes", {"-b", "1.5", "x"}},
        {"no disc to fill", {"-n", "0", "x"}},
        {"a disc count and --all at once", {"-n", "2", "--all", "x"}},
        {"NUL-ended paths of several discs, which could not be told apart", {"-0", "-n", "2", "x"}},
        {"two forms of output at once", {"--json", "-0", "x"}},
        {"a time limit that is not a number", {"--time-limit", "soon", "x"}},
        {"a time limit beyond 64 bits, once taken for \"no limit\" and overflowed",
         {"--time-limit", "99999999999999999999", "x"}},
        {"a disc count beyond what is counted", {"-n", "99999999999", "x"}},
        {"a depth beyond what is counted", {"--max-depth", "99999999999", "x"}},
        {"a unit depth beyond what is counted", {"-g", "99999999999", "x"}},
        {"a reserve beyond 64 bits", {"--reserve", "99999999999999999999", "x"}},
        {"a disc size beyond 64 bits", {"-s", "99999999999999999999", "x"}},
        {"a block whose bytes pass 64 bits", {"-b", "99999999999T", "x"}},
        {"a reserve that leaves nothing of the disc", {"--reserve", "1G", "x"}},
        {"an unknown option", {"--frobnicate", "x"}},
        {"an empty pattern", {"--exclude", "", "x"}},
        {"a pattern of a slash alone, which names nothing", {"--exclude=/", "x"}},
        {"--null-input without a list", {"--null-input", "x"}},
        {"two lists on one standard input", {"--files-from", "-", "--sizes-from", "-"}},
        {"a second list of the same kind", {"--files-from", "a", "--files-from", "b"}},
        {"--sizes-from without its list", {"--sizes-from"}},
        {"a value for an option that takes none", {"-L=yes", "x"}},
    };
    for (const Refused &each : refused) {
        // The "x" path does not exist; a status of 3 here would show the path was read before the
        // arguments were refused.
        const ToolRun bad = runTool(each.arguments);
        SCOPED_TRACE(std::string(each.protects) + ": " + testing::PrintToString(each.arguments));
        EXPECT_EQ(bad.exitStatus, 2);
        EXPECT_EQ(bad.out, "");
        EXPECT_TRUE(bad.err.starts_with("zepu-fill: ")) << bad.err;
        // The first newline must be the last character: one line ending in '\n'. For an empty
        // stderr both sides are npos, so it is the starts_with check above that rules that case
        // out.
        EXPECT_EQ(bad.err.find('\n'), bad.err.size() - 1) << bad.err;
    }
}

TEST(ZepuFillTool, ReadsItsCommandLineAsGnuToolsDo)
{
    TemporaryTree tree;
    tree.file("a", 600);
    tree.file("b", 500);
    const std::string folder = tree.root();
    // "-L0" is -L and -0 together. The fullest 1000-byte disc holds a (600), whose path alone is
    // printed, NUL-ended.
    const ToolRun combined = runTool({"-s", "1000", "-L0", folder});
    EXPECT_EQ(combined.exitStatus, 0) << combined.err;
    EXPECT_EQ(combined.out, folder + "a" + '\0');
    // --seq and --time would be accepted, but one ambiguous abbreviation refuses the whole command
    // line.
    const ToolRun shortened = runTool({"--all", "--seq", "--time=10", "--si", "1000", folder});
    EXPECT_EQ(shortened.exitStatus, 2); // --si is --size or --sizes-from
    EXPECT_EQ(shortened.err, "zepu-fill: ambiguous option: --si could be --size or --sizes-from\n");
    // Unique prefixes are accepted like the full names: two files of 600 and 500 cannot share 1000
    // bytes, so there are two discs, one file each.
    const ToolRun abbreviated = runTool({"--all", "--seq", "--time=10", "--size=1000", folder});
    EXPECT_EQ(abbreviated.exitStatus, 0) << abbreviated.err;
    EXPECT_EQ(abbreviated.err, "disc 1: 600 bytes, 60.00% of 1000, 1 file, optimal\n"
                               "disc 2: 500 bytes, 50.00% of 1000, 1 file, optimal\n"
                               "2 discs, the fewest possible\n");

    const std::vector<std::pair<std::vector<std::string>, std::string>> refused{
        {{"--siz=dvd", folder}, "zepu-fill: ambiguous option: --siz could be --size or --sizes-from\n"},
        {{"--frobnicate", folder}, "zepu-fill: unknown option: --frobnicate (see --help)\n"},
        {{"-s", "DVD", folder},
         "zepu-fill: -s: not a size from 1 to 2305843009213693952 bytes nor a medium (cd74, cd80, dvd, dvd-dl, bd25, "
         "bd50): DVD\n"},
        {{"-b", "4096", "-s", "dvd", folder},
         "zepu-fill: -b 4096: an ISO image keeps its files in 2048-byte sectors; add --image none to round them to "
         "4096 bytes instead\n"},
    };
    for (const auto &[arguments, message] : refused) {
        const ToolRun bad = runTool(arguments);
        EXPECT_EQ(bad.exitStatus, 2);
        EXPECT_EQ(bad.err, message);
        EXPECT_EQ(bad.out, "");
    }
}

TEST(ZepuFillTool, ASizeAboveAMediumIsSaidAndTheImageBlockReported)
{
    TemporaryTree tree;
    tree.file("a", 600);
    // 4.7G reads as 4.7 * 2^30 = 5046586572.8 and is cut to 5046586572, which is above the dvd's
    // 4700372992. The tool says so and then plans for the number given.
    const ToolRun above = runTool({"-s", "4.7G", tree.root()});
    EXPECT_EQ(above.exitStatus, 0);
    EXPECT_TRUE(above.err.starts_with("zepu-fill: -s 4.7G is 5046586572 bytes, more than a dvd holds (4700372992 "
                                      "bytes: -s dvd); planning for 5046586572 bytes\n"
                                      "disc 1: 600 bytes, 0.00% of 5046586572, 1 file, optimal\n"))
        << above.err;
    // A medium's image lays files in 2048-byte sectors, with or without -b 2048: JSON says so.
    for (const std::vector<std::string> &arguments : {std::vector<std::string>{"-s", "dvd", "--json", tree.root()},
                                                      {"-b", "2048", "-s", "dvd", "--json", tree.root()}}) {
        const ToolRun json = runTool(arguments);
        EXPECT_EQ(json.exitStatus, 0) << json.err;
        EXPECT_NE(json.out.find("\"block\": 2048,\n  \"image\": \"iso\""), std::string::npos) << json.out;
    }
}

TEST(ZepuFillTool, HelpAndManualPageNameEveryOption)
{
    const ToolRun help = runTool({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_TRUE(help.out.starts_with("usage: zepu-fill [OPTIONS] PATH...\n")) << help.out;
    std::ifstream page(ZEPU_FILL_MANUAL);
    std::stringstream manual;
    manual << page.rdbuf();
    for (const char *option : {"--size", "--block", "--reserve", "--max-depth", "--keep-together", "--discs", "--all",
                               "--sequential", "--disc", "--null", "--json", "--time-limit", "--help", "--version",
                               "--follow", "--exclude", "--files-from", "--sizes-from", "--null-input"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
        std::string escaped; // roff writes each "-" as "\-"
        // roff writes "-" as "\-", so "--size" must appear in the manual source as "\-\-size".
        for (const char c : std::string(option))
            escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.str().find(escaped), std::string::npos) << option;
    }
    // And every option --help names, whatever is added later.
    std::istringstream helpLines(help.out);
    for (std::string line; std::getline(helpLines, line);) {
        // No --help line may be wider than 80 characters.
        EXPECT_LE(line.size(), 80u) << line;
        if (!line.starts_with("  -"))
            continue;
        // Option lines start with two spaces and a dash. The option runs from the first "--" to
        // the next space or '=', so "--size=SIZE" yields "--size".
        const std::size_t start = line.find("--");
        const std::string option = line.substr(start, line.find_first_of(" =", start) - start);
        std::string escaped;
        for (const char c : option)
            escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.str().find(escaped), std::string::npos) << option;
    }
    // Each medium's name and byte count must sit in the manual separated by a tab.
    for (const char *medium : {"cd74\t681984000", "cd80\t737280000", "dvd\t4700372992", "dvd-dl\t8543666176",
                               "bd25\t25025314816", "bd50\t50050629632"})
        EXPECT_NE(manual.str().find(medium), std::string::npos) << medium;
}

TEST(ZepuFillTool, TimeLimitEndsTheSearchWithTheBestFillsSoFar)
{
    TemporaryTree tree;
    videoFolder(tree, 1500);
    // --image none keeps sizes in plain bytes with no 2048-byte sectors, and 0.3 s is far less
    // than proving 1500 files needs.
    const ToolRun run = runTool({"--all", "-s", "cd74", "--image", "none", "--time-limit", "0.3", tree.root()});
    EXPECT_EQ(run.exitStatus, 0);
    const auto summary = lines(run.err);
    ASSERT_FALSE(summary.empty());
    EXPECT_EQ(summary.back(), "zepu-fill: time limit reached: the fills above are the best found in time");
    EXPECT_NE(run.err.find("best found"), std::string::npos);
    // Every file that fits a disc is still on one, once.
    std::set<std::string> placed;
    for (const std::string &line : lines(run.out))
        EXPECT_TRUE(placed.insert(line.substr(line.rfind('\t') + 1)).second) << line;
    const auto leftOut = std::count_if(summary.begin(), summary.end(),
                                       [](const std::string &line) { return line.starts_with("zepu-fill: left out"); });
    // Each "left out" line names one file too large for a disc, so placed plus left out accounting
    // for all 1500 shows no file was dropped silently.
    EXPECT_EQ(placed.size() + std::size_t(leftOut), 1500u);
}

struct StopSignalCase {
    const char *name;
    int signal;
    // SIGINT's reason is "interrupted", not "stopped by SIGINT".
    std::string reason; // as the last line names it
};

// Exit statuses expected are 128 + signal: 130 for SIGINT, 143 for SIGTERM and 129 for SIGHUP.
const std::vector<StopSignalCase> stopSignals{
    {"Ctrl-C", SIGINT, "interrupted"},
    {"kill", SIGTERM, "stopped by SIGTERM"},
    {"terminal hung up", SIGHUP, "stopped by SIGHUP"},
};

TEST(ZepuFillTool, StopSignalsPrintTheBestFillsSoFarAndExitWith128PlusTheSignal)
{
    TemporaryTree tree;
    videoFolder(tree, 1500);
    for (const StopSignalCase &stop : stopSignals) {
        SCOPED_TRACE(stop.name);
        const ToolRun run = runTool({"--all", "-s", "cd74", "--image", "none", "--json", tree.root()}, RunAs::user,
                                    signalOnceUnderWay(stop.signal));
        EXPECT_EQ(run.exitStatus, 128 + stop.signal);
        // Even when stopped, the JSON is whole: it opens with the cd74 target, closes its object,
        // and marks at least one disc as not proven optimal.
        EXPECT_TRUE(run.out.starts_with("{\n  \"target\": 681984000,")) << run.out.substr(0, 200);
        EXPECT_TRUE(run.out.ends_with("\n}\n"));
        EXPECT_NE(run.out.find("\"optimal\": false"), std::string::npos);
        EXPECT_TRUE(run.err.ends_with("zepu-fill: " + stop.reason + ": the fills above are the best found so far\n"))
            << run.err;
    }
}

// Waits until the child's standard output, a pipe the test reads, is full: the child then
// waits in its write, with its plan made, as the plan is printed only once it is.
void awaitFullOutput(pid_t child)
{
    // Right after the fork, the child may not hold the pipe yet.
    int readEnd = -1;
    // Up to 2000 passes of 5 ms, 10 s in all. The child's fd 1 is read again each pass because
    // until the child has set up its output it may name something else.
    for (int wait = 0; wait < 2000 && readEnd < 0; ++wait) {
        char target[64] = {};
        // Both /proc links read as the same text for the same pipe, so this matches one of the
        // test's own descriptors to the child's standard output.
        readlink(("/proc/" + std::to_string(child) + "/fd/1").c_str(), target, sizeof target - 1);
        for (int fd = 3; fd < 256 && readEnd < 0; ++fd) {
            char link[64] = {};
            // F_GETPIPE_SZ fails on anything but a pipe, which keeps a matching non-pipe
            // descriptor from being taken.
            if (readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1) > 0 &&
                std::string(link) == target && fcntl(fd, F_GETPIPE_SZ) > 0)
                readEnd = fd;
        }
        if (readEnd < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(readEnd, 0);
    const int capacity = fcntl(readEnd, F_GETPIPE_SZ);
    int queued = 0;
    // Polls up to 6000 times 5 ms, 30 s, until the bytes waiting equal the pipe's capacity; that
    // can only happen while nothing drains the pipe.
    for (int wait = 0; wait < 6000 && ioctl(readEnd, FIONREAD, &queued) == 0 && queued < capacity; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(queued, capacity) << "the output never filled its pipe";
}

// A signal that comes once the plan is made, while it is printed, still ends the run with 128 +
// the signal: whoever sent it must not read success. The plan is printed whole, and the
// catalogue asked for is not written.
TEST(ZepuFillTool, AStopSignalWhileThePlanIsPrintedStillEndsWith128PlusTheSignal)
{
    TemporaryTree tree;
    // The 100-character stem makes each line long; 2000 of them are some 300,000 bytes, several
    // times a default pipe of 64 KiB.
    constexpr int files = 2000; // lines of some 150 bytes: several times what a pipe holds
    for (int file = 0; file < files; ++file)
        tree.file(std::string(100, 'n') + std::to_string(file), 1000 + file);
    // The catalogue lives in a tree of its own, so it is never part of the folder being planned.
    const TemporaryTree outputs;
    const std::string catalogue = outputs.root() + "disc.list";
    for (const StopSignalCase &stop : stopSignals) {
        SCOPED_TRACE(stop.name);
        const RunHooks whilePrinted{{},
                                    [&stop](pid_t child) {
                                        awaitFullOutput(child);
                                        kill(child, stop.signal);
                                    },
                                    {}};
        const ToolRun run =
            runTool({"--image", "none", "--catalogue", catalogue, tree.root()}, RunAs::user, whilePrinted);
        EXPECT_EQ(run.exitStatus, 128 + stop.signal);
        // All 2000 lines arrive even though the signal came mid-print, since the plan is printed
        // whole.
        EXPECT_EQ(lines(run.out).size(), std::size_t(files));
        EXPECT_TRUE(run.err.ends_with("zepu-fill: " + stop.reason +
                                      " after the plan was made: the plan above is whole, the files asked for are "
                                      "not written\n"))
            << run.err;
        struct stat written {};
        // lstat failing shows the catalogue file was never created, not merely left empty.
        EXPECT_NE(lstat(catalogue.c_str(), &written), 0);
    }
}

// The signal waits, blocked, from before zepu-fill starts: it arrives the moment zepu-fill
// takes it, before the scan is done.
TEST(ZepuFillTool, AStopSignalBeforeTheScanEndsEndsTheRunWithNothingPlanned)
{
    TemporaryTree tree;
    tree.file("a", 100);
    for (const StopSignalCase &stop : stopSignals) {
        SCOPED_TRACE(stop.name);
        // This hook runs in the child before zepu-fill starts. A blocked signal stays pending and
        // the mask carries across exec, so the raised signal arrives only when zepu-fill unblocks
        // it. All three stop signals are blocked, so whichever is raised waits.
        const RunHooks pending{[&stop] {
                                   sigset_t stops;
                                   sigemptyset(&stops);
                                   for (const int signal : {SIGINT, SIGTERM, SIGHUP})
                                       sigaddset(&stops, signal);
                                   sigprocmask(SIG_BLOCK, &stops, nullptr);
                                   raise(stop.signal);
                               },
                               {},
                               {}};
        const ToolRun run = runTool({tree.root()}, RunAs::user, pending);
        EXPECT_EQ(run.exitStatus, 128 + stop.signal);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "zepu-fill: " + stop.reason + " while reading the files: nothing planned\n");
    }
}

// A list on standard input whose writer never ends it, as a terminal left waiting: the
// program holds the pipe's other end itself.
TEST(ZepuFillTool, AStopSignalWhileAListIsAwaitedEndsTheRunWithNothingPlanned)
{
    for (const StopSignalCase &stop : stopSignals) {
        SCOPED_TRACE(stop.name);
        RunHooks waiting = signalOnceUnderWay(stop.signal);
        // The pipe's write end is never closed and stays open in the program itself, so its read
        // of standard input never sees an end.
        waiting.inChild = [] {
            int ends[2];
            if (pipe(ends) != 0 || dup2(ends[0], STDIN_FILENO) < 0)
                _exit(126);
        };
        const ToolRun run = runTool({"--files-from", "-"}, RunAs::user, waiting);
        EXPECT_EQ(run.exitStatus, 128 + stop.signal);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "zepu-fill: " + stop.reason + " while reading the files: nothing planned\n");
    }
}

TEST(ZepuFillTool, AHangupIgnoredAtTheStartStaysIgnored)
{
    TemporaryTree tree;
    videoFolder(tree, 1500);
    RunHooks nohup = signalOnceUnderWay(SIGHUP);
    // A signal set to be ignored stays ignored across exec, as nohup relies on. zepu-fill must
    // keep it so, and the run then ends by its 1 s time limit with status 0.
    nohup.inChild = [] { signal(SIGHUP, SIG_IGN); };
    const ToolRun run =
        runTool({"--all", "-s", "cd74", "--image", "none", "--time-limit", "1", tree.root()}, RunAs::user, nohup);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.err.ends_with("zepu-fill: time limit reached: the fills above are the best found in time\n"))
        << run.err;
}

// The child is held, stopped, for longer than the limit before it even starts: a limit that
// counts from the start has run out before the search.
TEST(ZepuFillTool, TheTimeLimitCountsFromTheStartOfTheProgram)
{
    TemporaryTree tree;
    tree.file("a", 600);
    tree.file("b", 500);
    // The child stops itself in the hook before zepu-fill runs. The parent waits with WUNTRACED
    // until the stop has happened, then holds it 1.5 s before SIGCONT, half a second past the 1 s
    // limit.
    const RunHooks heldAtTheStart{[] { raise(SIGSTOP); },
                                  [](pid_t child) {
                                      int status = 0;
                                      waitpid(child, &status, WUNTRACED);
                                      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                                      kill(child, SIGCONT);
                                  },
                                  {}};
    const ToolRun run = runTool({"-s", "1000", "--time-limit", "1", tree.root()}, RunAs::user, heldAtTheStart);
    EXPECT_EQ(run.exitStatus, 0);
    // Two files on 1000 bytes take no time to plan, so reaching the limit can only come from the
    // 1.5 s spent stopped.
    EXPECT_TRUE(run.err.ends_with("zepu-fill: time limit reached: the fills above are the best found in time\n"))
        << run.err;
}

struct LostOutputCase {
    const char *name;
    std::vector<std::string> arguments;
    LostOutput how;
};

TEST(ZepuFillTool, LostOutputEndsWithOneLineAndStatus1)
{
    TemporaryTree tree;
    tree.file("a", 600);
    tree.file("b", 500);
    const std::vector<LostOutputCase> cases{
        {"list to a full disc", {tree.root()}, LostOutput::fullDisc},
        {"list to a closed stdout", {tree.root()}, LostOutput::closed},
        {"list to a reader gone, SIGPIPE ignored", {tree.root()}, LostOutput::brokenPipe},
        {"JSON to a full disc", {"--json", tree.root()}, LostOutput::fullDisc},
        {"NUL-ended paths to a full disc", {"-0", tree.root()}, LostOutput::fullDisc},
        {"help to a full disc", {"--help"}, LostOutput::fullDisc},
        {"version to a closed stdout", {"--version"}, LostOutput::closed},
    };
    for (const LostOutputCase &lost : cases) {
        SCOPED_TRACE(lost.name);
        // runWithLostOutput sets up the given loss of stdout, and writeErrorLine builds the one
        // line expected to end stderr for that loss.
        const LostOutputRun run = runWithLostOutput(ZEPU_FILL_TOOL, lost.arguments, lost.how);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_TRUE(run.err.ends_with(writeErrorLine("zepu-fill", lost.how))) << run.err;
    }
    // As the manual says: where SIGPIPE is not ignored, a reader gone ends zepu-fill with it, and
    // nothing more is said.
    const LostOutputRun signalled = runWithLostOutput(ZEPU_FILL_TOOL, {tree.root()}, LostOutput::brokenPipeSignalled);
    // 128 + SIGPIPE is 141, and the empty stderr shows the signal ended the run before any
    // message.
    EXPECT_EQ(signalled.exitStatus, 128 + SIGPIPE);
    EXPECT_EQ(signalled.err, "");
}

// Paths near the longest a system takes fill the memory fastest. A folder's path is kept once
// for all its files, so the paths come from a list of sizes: each of its lines is kept as read.
TEST(ZepuFillTool, RunningOutOfMemoryEndsWithOneLineAndStatus1)
{
#ifdef ZEPU_SANITIZE
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
    TemporaryTree tree;
    std::string folder;
    for (int level = 0; level < 14; ++level)
        folder += std::string(250, 'd') + "/";
    {
        std::ofstream sizes(tree.root() + "sizes");
        for (int file = 0; file < 12000; ++file)
            sizes << file + 1 << '\t' << folder << file << "/f\n";
    }
    const ToolRun run = runTool({"--sizes-from", tree.root() + "sizes"}, RunAs::user, withAddressSpaceOf(32 << 20));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zepu-fill: out of memory\n");
}

TEST(ZepuFillTool, TabSeparatedLinesEscapeTabNewlineAndBackslash)
{
    TemporaryTree tree;
    tree.file("a\tb", 1);
    tree.file("c\nd", 2);
    // The name is e, a backslash and t. Its backslash doubles to "e\\t" so it cannot be read back
    // as an escaped tab.
    tree.file("e\\t", 3);
    const ToolRun run = runTool({tree.root()});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out,
              "1\t1\t" + tree.root() + "a\\tb\n1\t2\t" + tree.root() + "c\\nd\n1\t3\t" + tree.root() + "e\\\\t\n");
}

// Sums and sizes beyond 2^63 bytes are printed as they are, not as what an int64 makes of them.
TEST(ZepuFillTool, FiguresBeyondTheLargestDiscArePrintedTrue)
{
    TemporaryTree tree;
    tree.folder("five");
    for (const char *name : {"1", "2", "3", "4", "5"})
        tree.file(std::string("five/") + name, 1);
    const std::string twoTo61 = "2305843009213693952";
    // A 2^61-byte block makes each 1-byte file take a whole 2^61-byte disc. One fits, and the four
    // not placed sum to 4 * 2^61 = 2^63 = 9223372036854775808, one past the largest int64.
    const ToolRun fourLeft = runTool({"-s", twoTo61, "-b", twoTo61, tree.root() + "five"});
    EXPECT_EQ(fourLeft.exitStatus, 0);
    EXPECT_TRUE(fourLeft.err.ends_with("\nnot placed: 4 files, 9223372036854775808 bytes\n")) << fourLeft.err;

    // A folder kept together whose files, in whole blocks, take 3 * 2^60 bytes.
    tree.folder("three");
    for (const char *name : {"1", "2", "3"})
        tree.file(std::string("three/") + name, 1);
    // With -g 0 the given folder is one unit. Its three files take a 2^60-byte block each, 3 *
    // 2^60 = 3458764513820540928, more than the 2^61-byte disc, so the whole folder is left out.
    const ToolRun unitLeftOut = runTool({"-s", twoTo61, "-b", "1152921504606846976", "-g", "0", tree.root() + "three"});
    EXPECT_EQ(unitLeftOut.exitStatus, 0);
    EXPECT_TRUE(unitLeftOut.err.starts_with("zepu-fill: left out, larger than a disc: " + tree.root() +
                                            "three (3458764513820540928 bytes)\n"))
        << unitLeftOut.err;
}

// Memory-backed file systems hold files of up to 2^63 - 1 bytes; most disk file systems do not.
TEST(ZepuFillTool, AFileLargerThanEveryDiscIsLeftOutWithItsOwnSize)
{
    char folder[] = "/dev/shm/zepu-huge-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        GTEST_SKIP() << "no /dev/shm";
    const std::string huge = std::string(folder) + "/huge";
    const int descriptor = open(huge.c_str(), O_CREAT | O_WRONLY, 0644);
    // ftruncate makes a sparse file of 2^61 + 5 = 2305843009213693957 bytes without storing its
    // data.
    const bool made = descriptor >= 0 && ftruncate(descriptor, (std::int64_t(1) << 61) + 5) == 0;
    if (descriptor >= 0)
        close(descriptor);
    ToolRun run;
    if (made)
        run = runTool({"-s", "1G", huge});
    // The huge file and its folder are removed before any skip or check, so no path out of the
    // test leaves them behind.
    unlink(huge.c_str());
    rmdir(folder);
    if (!made)
        GTEST_SKIP() << "/dev/shm holds no file of 2^61 bytes";
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(
        run.err.starts_with("zepu-fill: left out, larger than a disc: " + huge + " (2305843009213693957 bytes)\n"))
        << run.err;
}

TEST(ZepuFillTool, DecimalUnitsAsCoreutilsReadsThem)
{
    TemporaryTree tree;
    tree.file("a", 100);
    for (const auto &[size, target] : std::vector<std::pair<std::string, std::string>>{
             {"4.7GB", "4700000000"}, {"700MB", "700000000"}, {"4.7G", "5046586572"}, {"2KiB", "2048"}}) {
        const ToolRun run = runTool({"-s", size, tree.root()});
        EXPECT_EQ(run.exitStatus, 0) << size;
        EXPECT_NE(run.err.find(" of " + target + ", 1 file, optimal\n"), std::string::npos) << size << ": " << run.err;
    }
}

TEST(ZepuFillTool, ADiscBeyondThePlanIsAnError)
{
    TemporaryTree tree;
    // Four 600-byte files on 1000-byte discs need one disc each, so the plan has 4 discs.
    for (const char *name : {"a", "b", "c", "d"})
        tree.file(name, 600);
    const std::vector<std::vector<std::string>> beyond{
        {"--all", "--disc", "9"}, {"--disc", "9"}, {"--all", "-0", "--disc", "5"}};
    for (const std::vector<std::string> &arguments : beyond) {
        std::vector<std::string> withTree = arguments;
        withTree.insert(withTree.end(), {"-s", "1000", tree.root()});
        const ToolRun run = runTool(withTree);
        SCOPED_TRACE(testing::PrintToString(arguments));
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "zepu-fill: --disc " + arguments.back() + ": the plan has 4 discs\n");
    }
}

TEST(ZepuFillTool, PrintsItsVersion)
{
    const ToolRun version = runTool({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    // ZEPU_VERSION is a string literal, joined at compile time to the text around it.
    EXPECT_EQ(version.out, "zepu-fill (ZEPU) " ZEPU_VERSION "\n");
}

TEST(ZepuFillTool, TakesAHundredThousandFiles)
{
    TemporaryTree tree;
    // Seed 32 fixes the 100,000 sizes, spread evenly over 1 to 100,000 bytes, about 5,000,000,000
    // bytes in all.
    std::mt19937_64 random(32);
    for (int folder = 0; folder < 100; ++folder) {
        tree.folder(std::to_string(folder));
        for (int file = 0; file < 1000; ++file)
            tree.file(std::to_string(folder) + "/" + std::to_string(file),
                      std::uniform_int_distribution<std::int64_t>(1, 100000)(random));
    }
    const ToolRun run = runTool({"--all", "-s", "1G", tree.root()});
    EXPECT_EQ(run.exitStatus, 0);
    std::set<std::string> placed;
    for (const std::string &line : lines(run.out))
        placed.insert(line.substr(line.rfind('\t') + 1));
    // A set of distinct paths sized 100,000 shows every file placed; all paths differ, so any
    // missing file would shrink the set.
    EXPECT_EQ(placed.size(), 100000u);
    const auto summary = lines(run.err);
    ASSERT_EQ(summary.size(), 6u) << run.err; // about 5 GB onto 1 GB discs, and their count
    EXPECT_EQ(summary.back(), "5 discs, the fewest possible");
    // The loop skips the last two summary lines, the fifth disc and the count, so the first four
    // discs must each be filled to the byte.
    for (std::size_t disc = 0; disc + 2 < summary.size(); ++disc) {
        EXPECT_NE(summary[disc].find(": 1073741824 bytes, 100.00% of 1073741824, "), std::string::npos)
            << summary[disc];
        EXPECT_TRUE(summary[disc].ends_with(" files, optimal")) << summary[disc];
    }
}

} // namespace
