// What zepu-fill writes, run as its users run it: the status tells of every write that failed.
#include "tests/platform/TemporaryTree.h"
#include "tests/tools/ToolProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ToolRun runTool(const std::vector<std::string> &arguments, const RunHooks &hooks = {})
{
    return runToolProcess(ZEPU_FILL_TOOL, arguments, RunAs::user, hooks);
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
