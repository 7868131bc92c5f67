// What zepu-fill writes, run as its users run it: --force never loses a file, every output is
// checked before the search, and the status tells of every write that failed.
#include "tests/platform/TemporaryTree.h"
#include "tests/tools/ToolProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

ToolRun runTool(const std::vector<std::string> &arguments, const RunHooks &hooks = {})
{
    return runToolProcess(ZEPU_FILL_TOOL, arguments, RunAs::user, hooks);
}

std::string contents(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

mode_t typeOf(const std::string &path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

struct ForcedCatalogue {
    const char *what;
    std::function<std::string(const TemporaryTree &)> name; // makes what is there, gives the catalogue's name
    std::vector<std::string> more;                          // arguments besides -s, --force and the photos
    std::string reason;                                     // after the name
};

// The catalogue's name already taken by something that is no old catalogue: a photo planned, a
// list read, a FIFO, a folder, a device. Each is refused before anything is planned, and stays.
TEST(ZepuFillWrites, ForceReplacesOnlyARegularFileThatWasNotRead)
{
    const std::vector<ForcedCatalogue> cases{
        {"a photo in the plan",
         [](const TemporaryTree &tree) { return tree.root() + "photos/a.jpg"; },
         {},
         " is one of the files read: --force never replaces it"},
        {"the list read",
         [](const TemporaryTree &tree) {
             std::ofstream(tree.root() + "list") << tree.root() + "photos/a.jpg\n";
             return tree.root() + "list";
         },
         {"--files-from", "LIST"},
         " is one of the files read: --force never replaces it"},
        {"a FIFO",
         [](const TemporaryTree &tree) {
             EXPECT_EQ(mkfifo((tree.root() + "fifo").c_str(), 0644), 0);
             return tree.root() + "fifo";
         },
         {},
         " is not a regular file: --force replaces nothing else"},
        {"a folder",
         [](const TemporaryTree &tree) {
             tree.folder("folder");
             return tree.root() + "folder";
         },
         {},
         " is not a regular file: --force replaces nothing else"},
        // As root, renaming over a device node replaces the node: one of the test's own, as
        // /dev/full would be lost to the whole machine should this fail.
        {"a device",
         [](const TemporaryTree &tree) {
             const std::string full = tree.root() + "full";
             return mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0 ? full : std::string();
         },
         {},
         " is not a regular file: --force replaces nothing else"},
    };
    for (const ForcedCatalogue &each : cases) {
        SCOPED_TRACE(each.what);
        TemporaryTree tree;
        tree.folder("photos");
        std::ofstream(tree.root() + "photos/a.jpg") << "photo";
        const std::string name = each.name(tree);
        if (name.empty())
            continue; // no device can be made without root's rights
        const mode_t type = typeOf(name);
        std::vector<std::string> arguments{"-s", "cd74", "--force", "--catalogue", name};
        for (const std::string &argument : each.more)
            arguments.push_back(argument == "LIST" ? name : argument);
        if (each.more.empty())
            arguments.push_back(tree.root() + "photos");
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "zepu-fill: --catalogue: " + name + each.reason + "\n");
        EXPECT_EQ(typeOf(name), type);
        EXPECT_EQ(contents(tree.root() + "photos/a.jpg"), "photo");
    }
}

// Two names of a file, both inside the old folder: it is the user's only copy.
TEST(ZepuFillWrites, ForceKeepsALinkFolderHoldingBothNamesOfAFile)
{
    TemporaryTree tree;
    tree.folder("music");
    tree.file("music/a", 10);
    tree.folder("links");
    tree.folder("links/disc-1");
    std::ofstream(tree.root() + "links/disc-1/notes.txt") << "only copy";
    ASSERT_EQ(link((tree.root() + "links/disc-1/notes.txt").c_str(), (tree.root() + "links/disc-1/notes.bak").c_str()),
              0);
    const ToolRun run = runTool({"--force", "--link-dir", tree.root() + "links", tree.root() + "music"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("zepu-fill: --link-dir: " + tree.root() + "links/disc-1 holds ")) << run.err;
    EXPECT_EQ(contents(tree.root() + "links/disc-1/notes.txt"), "only copy");
    EXPECT_EQ(contents(tree.root() + "links/disc-1/notes.bak"), "only copy");
}

// The second run finds the first one's link folder inside the folder it reads.
TEST(ZepuFillWrites, LinkFoldersInsideAPathAreNotPlannedAgain)
{
    TemporaryTree tree;
    tree.folder("music");
    tree.file("music/a", 10);
    tree.file("music/b", 20);
    const std::vector<std::string> arguments{"--force", "--link-dir", tree.root() + "music/links",
                                             tree.root() + "music"};
    const std::string plan = "1\t10\t" + tree.root() + "music/a\n1\t20\t" + tree.root() + "music/b\n";
    for (const char *run : {"first", "second"}) {
        SCOPED_TRACE(run);
        const ToolRun again = runTool(arguments);
        EXPECT_EQ(again.exitStatus, 0) << again.err;
        EXPECT_EQ(again.out, plan);
        std::vector<std::string> linked = tree.listingOrder("music/links/disc-1");
        std::sort(linked.begin(), linked.end());
        EXPECT_EQ(linked, (std::vector<std::string>{"a", "b"}));
    }
}

struct RefusedOutput {
    const char *what;
    std::function<void(const TemporaryTree &)> prepare;
    std::vector<std::string> arguments; // "ROOT/" stands for the tree's root
    std::string message;                // the same
};

// Four files of 600 bytes onto discs of 1000: four discs. Each case is refused before anything
// is planned or printed, and nothing is written, not even the outputs of the discs before.
TEST(ZepuFillWrites, EveryOutputIsCheckedBeforeTheSearch)
{
    const std::vector<RefusedOutput> cases{
        {"a later catalogue exists",
         [](const TemporaryTree &tree) { std::ofstream(tree.root() + "out/disc-3.list") << "mine"; },
         {"--all", "--catalogue", "ROOT/out/disc-%d.list", "--link-dir", "ROOT/out/links"},
         "zepu-fill: --catalogue: ROOT/out/disc-3.list exists (--force replaces it)\n"},
        {"a later link folder cannot be replaced",
         [](const TemporaryTree &tree) {
             tree.folder("out/links");
             tree.folder("out/links/disc-2");
             tree.file("out/links/disc-2/mine", 3);
         },
         {"--all", "--force", "--catalogue", "ROOT/out/disc-%d.list", "--link-dir", "ROOT/out/links"},
         "zepu-fill: --link-dir: ROOT/out/links/disc-2 holds ROOT/out/links/disc-2/mine, which replacing it would "
         "lose\n"},
        {"links to files that are not here",
         [](const TemporaryTree &tree) { std::ofstream(tree.root() + "sizes") << "600\tx\n600\ty\n"; },
         {"--all", "--catalogue", "ROOT/out/disc-%d.list", "--link-dir", "ROOT/out/links", "--sizes-from",
          "ROOT/sizes"},
         "zepu-fill: --link-dir: the files of --sizes-from are not here to link\n"},
        {"a catalogue in a folder that is not there",
         [](const TemporaryTree &) {},
         {"--all", "--catalogue", "ROOT/missing/disc-%d.list"},
         "zepu-fill: --catalogue: cannot write ROOT/missing/disc-1.list: No such file or directory\n"},
    };
    for (const RefusedOutput &each : cases) {
        SCOPED_TRACE(each.what);
        TemporaryTree tree;
        tree.folder("music");
        for (const char *name : {"a", "b", "c", "d"})
            tree.file(std::string("music/") + name, 600);
        tree.folder("out");
        each.prepare(tree);
        const auto rooted = [&](std::string text) {
            for (std::size_t at = text.find("ROOT/"); at != std::string::npos; at = text.find("ROOT/", at))
                text.replace(at, 5, tree.root());
            return text;
        };
        std::vector<std::string> arguments{"-s", "1000"};
        for (const std::string &argument : each.arguments)
            arguments.push_back(rooted(argument));
        arguments.push_back(tree.root() + "music");
        const std::vector<std::string> before = tree.listingOrder("out");
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, rooted(each.message));
        EXPECT_EQ(tree.listingOrder("out"), before);
    }
}

// `ulimit -f` of 4 KiB against a catalogue of some 30 KiB: the write fails, and nothing of the
// catalogue is left.
TEST(ZepuFillWrites, AFileSizeLimitFailsTheWriteWithoutEndingTheRun)
{
    TemporaryTree tree;
    tree.folder("music");
    for (int file = 0; file < 200; ++file)
        tree.file("music/" + std::string(60, 'n') + std::to_string(file), 10);
    tree.folder("out");
    const RunHooks limited{[] {
                               const rlimit fileSize{4096, 4096};
                               setrlimit(RLIMIT_FSIZE, &fileSize);
                           },
                           {},
                           {}};
    const std::string catalogue = tree.root() + "out/disc.list";
    const ToolRun run = runTool({"--catalogue", catalogue, tree.root() + "music"}, limited);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(run.err.ends_with("zepu-fill: --catalogue: cannot write " + catalogue + ": File too large\n"))
        << run.err;
    EXPECT_EQ(tree.listingOrder("out"), std::vector<std::string>{});
}

TEST(ZepuFillWrites, ALostStandardErrorIsNoSuccess)
{
    TemporaryTree tree;
    tree.file("a", 10);
    const RunHooks fullError{[] {
                                 const int full = open("/dev/full", O_WRONLY);
                                 dup2(full, STDERR_FILENO);
                                 close(full);
                             },
                             {},
                             {}};
    const ToolRun run = runTool({tree.root()}, fullError);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "1\t10\t" + tree.root() + "a\n");
}

// A list read from a FIFO that no one writes to: the signal ends the wait for its writer.
TEST(ZepuFillWrites, AStopSignalWhileAFifoListAwaitsItsWriterEndsWith128PlusTheSignal)
{
    TemporaryTree tree;
    const std::string fifo = tree.root() + "list";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const int signal : {SIGINT, SIGTERM}) {
        const RunHooks stopped{{}, {}, [signal](pid_t child) { kill(child, signal); }};
        const ToolRun run = runTool({"--files-from", fifo}, stopped);
        EXPECT_EQ(run.exitStatus, 128 + signal);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.ends_with(" while reading the files: nothing planned\n")) << run.err;
    }
}

} // namespace
