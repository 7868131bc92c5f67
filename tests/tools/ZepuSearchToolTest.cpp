// The trace tool zepu-search as its users call it: output byte for byte, folder scans, the
// refusal, the exit status for bad arguments, folders it cannot read, output it cannot write
// and memory that runs out.
#include "tests/tools/LostOutput.h"
#include "tests/tools/ToolProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets its own scratch folder under the system's temporary folder, named after the test
// and the process id, so two runs of the same test at once do not share one; the fixture's helpers
// all build under it.
class ZepuSearchTool : public testing::Test {
protected:
    void SetUp() override
    {
        const auto *test = testing::UnitTest::GetInstance()->current_test_info();
        scratch_ = fs::temp_directory_path() /
                   (std::string("zepu-search-test-") + test->name() + "-" + std::to_string(::getpid()));
        // Removing first clears anything a run that died before its TearDown left under the same
        // name, so every test starts from an empty folder.
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }
    // remove_all cannot enter a folder without search rights, so tests that take rights away give
    // them back before they return.
    void TearDown() override { fs::remove_all(scratch_); }

    static ToolRun run(const std::vector<std::string> &arguments, RunAs runAs = RunAs::user, const RunHooks &hooks = {})
    {
        return runToolProcess(ZEPU_SEARCH_TOOL, arguments, runAs, hooks);
    }

    // Creates the folder and any parents, and does nothing if it is already there, so
    // folder("top/below") works after folder("top").
    fs::path folder(const std::string &name) const
    {
        fs::create_directories(scratch_ / name);
        return scratch_ / name;
    }

    // Writes `size` bytes of 'x' and replaces any earlier content; a size of 0 leaves an empty
    // file, which a folder scan does not store.
    static void writeFile(const fs::path &path, std::size_t size)
    {
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    }

    fs::path scratch_;
};

// For --max 600 with sizes 350, 245, 250, 100 (files 0 to 3): first 350 + 245 = 595, which is 595
// / 600 = 99.17%; then 350 + 250 = 600, which is 100.00%. Other tests give the same request in
// other words and compare against this text.
const std::string exampleOutput = "Current Result: 595 bytes (2 files). 99.17% of maximum reached\n"
                                  "files: 0 1\n"
                                  "Current Result: 600 bytes (2 files). 100.00% of maximum reached\n"
                                  "files: 0 2\n"
                                  "Finished. Result: 600 bytes (2 files). 100.00% of maximum reached\n"
                                  "files: 0 2\n"
                                  "title: 0.24% - ZEPU v0.1\n"
                                  "gauge: 0\n";

TEST_F(ZepuSearchTool, PrintsTheWorkedExampleExactly)
{
    const ToolRun example = run({"--max", "600", "350", "245", "250", "100"});
    EXPECT_EQ(example.exitStatus, 0);
    EXPECT_EQ(example.out, exampleOutput);
    EXPECT_EQ(example.err, "");
    // The same request with the literal walk must print the same bytes as the default walk.
    EXPECT_EQ(run({"--walk", "literal", "--max", "600", "350", "245", "250", "100"}).out, exampleOutput);
}

TEST_F(ZepuSearchTool, StopsAtTheFastModeThresholdWithoutTouchingTheTitle)
{
    // --fast 0 ends at the first result, 595, while --fast 9 goes on to 600. In both runs the
    // title line has no percentage.
    EXPECT_EQ(run({"--fast", "0", "--max", "600", "350", "245", "250", "100"}).out,
              "Current Result: 595 bytes (2 files). 99.17% of maximum reached\n"
              "files: 0 1\n"
              "Finished. Result: 595 bytes (2 files). 99.17% of maximum reached\n"
              "files: 0 1\n"
              "title: ZEPU v0.1\n"
              "gauge: 0\n");
    EXPECT_EQ(run({"--fast", "9", "--max", "600", "350", "245", "250", "100"}).out,
              "Current Result: 595 bytes (2 files). 99.17% of maximum reached\n"
              "files: 0 1\n"
              "Current Result: 600 bytes (2 files). 100.00% of maximum reached\n"
              "files: 0 2\n"
              "Finished. Result: 600 bytes (2 files). 100.00% of maximum reached\n"
              "files: 0 2\n"
              "title: ZEPU v0.1\n"
              "gauge: 0\n");
}

TEST_F(ZepuSearchTool, ReportsNothingWhenNoFileFitsAndTheEndTitleAfterEightFiles)
{
    // The only file, 100 bytes, is over the maximum of 99, so no result line is printed, only the
    // title and the gauge.
    EXPECT_EQ(run({"--max", "99", "100"}).out, "title: 0.01% - ZEPU v0.1\ngauge: 0\n");
    // The size syntax of the window: 1e3 is 1000 bytes, as "--max 1e3" is given here.
    const ToolRun eight = run({"--max", "1e3", "1", "2", "3", "4", "5", "6", "7", "8"});
    EXPECT_TRUE(eight.out.ends_with("title: 100% - ZEPU v0.1\ngauge: 100\n")) << eight.out;
}

TEST_F(ZepuSearchTool, ScansAFolderWithOrWithoutItsSubfolders)
{
    const fs::path top = folder("top");
    writeFile(top / "a", 100);
    writeFile(top / "b", 100);
    writeFile(top / "empty", 0);
    writeFile(folder("top/below") / "c", 50);

    // Without --subdirectories, c in below is not counted and the empty file is not stored: two
    // files of 100, 200 bytes in all. Only one of them fits in 150, which is 100 / 150 = 66.67%.
    const ToolRun flat = run({"--max", "150", "--folder", top.string()});
    EXPECT_EQ(flat.exitStatus, 0);
    EXPECT_EQ(flat.out, "catalogue: 2 files, 200 bytes\n"
                        "Finished. Result: 100 bytes (1 files). 66.67% of maximum reached\n"
                        "files: 0\n"
                        "title: 0.02% - ZEPU v0.1\n"
                        "gauge: 0\n");

    // A trailing slash is accepted. With subfolders it finds three files, 250 bytes in all, and
    // 100 + 50 fills the 150 exactly.
    const ToolRun deep = run({"--max", "150", "--folder", top.string() + "/", "--subdirectories"});
    EXPECT_EQ(deep.exitStatus, 0);
    EXPECT_TRUE(deep.out.starts_with("catalogue: 3 files, 250 bytes\n")) << deep.out;
    EXPECT_NE(deep.out.find("Finished. Result: 150 bytes (2 files). 100.00% of maximum reached\n"), std::string::npos)
        << deep.out;
    EXPECT_TRUE(deep.out.ends_with("title: 0.06% - ZEPU v0.1\ngauge: 0\n")) << deep.out;

    // An empty folder prints the catalogue line but no result, and the title has no percentage.
    EXPECT_EQ(run({"--folder", folder("nothing").string()}).out,
              "catalogue: 0 files, 0 bytes\ntitle: ZEPU v0.1\ngauge: 0\n");
}

TEST_F(ZepuSearchTool, RefusesAFolderWhoseScanStoresTheLimitOf255Files)
{
    const fs::path full = folder("full");
    for (int index = 0; index < 255; ++index)
        writeFile(full / std::to_string(index), 1);
    // 255 one-byte files are refused with the message as it stands. The status is 1, not the 2
    // used for bad arguments, and a folder that is not there gets 1 too.
    const ToolRun refused = run({"--folder", full.string()});
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "This program cannot handle more than 256 files.\n");

    const ToolRun missing = run({"--folder", (scratch_ / "not-there").string()});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(missing.out, "");
}

// A pipe gets each result as soon as it is known: the first one of a walk over 13! orderings
// arrives long before the walk could end, and is not lost when the tool is stopped.
TEST_F(ZepuSearchTool, PrintsEachResultWhileTheSearchGoesOn)
{
    // The tool's output goes to a pipe and not to a terminal, so each line must be flushed by the
    // tool itself to arrive before the tool ends.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // The child keeps only the write end, as its standard output. _exit(127) is reached only if
    // execl fails.
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execl(ZEPU_SEARCH_TOOL, ZEPU_SEARCH_TOOL, "--walk", "literal", "--max", "1000", "100", "200", "300", "400",
                "500", "600", "700", "800", "900", "1000", "1100", "1200", "1300", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    FILE *output = ::fdopen(pipeEnds[0], "r");
    ASSERT_NE(output, nullptr);
    std::array<char, 256> line{};
    // fgets blocks until the first whole line arrives. The first result, 100 + 200 + 300 + 400 =
    // 1000, uses four files.
    const bool read = std::fgets(line.data(), int(line.size()), output) != nullptr;
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::fclose(output);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(line.data()), "Current Result: 1000 bytes (4 files). 100.00% of maximum reached\n");
    // Being ended by the signal shows that the walk was still going when its first line had
    // already been read.
    EXPECT_TRUE(WIFSIGNALED(status)) << "the walk ended before it was stopped";
}

TEST_F(ZepuSearchTool, RejectsBadArgumentsWithOneLineAndStatus2)
{
    struct Refused {
        const char *protects; // what the row keeps from being taken as a request
        std::vector<std::string> arguments;
    };
    // Each row differs from an accepted request in one point, named by its first field.
    const std::vector<Refused> refused{
        {"a size with letters after its number", {"--max", "12a", "600"}},
        {"a size with a space after its number", {"--max", "650 "}},
        {"--max without its size", {"--max"}},
        {"a size beyond any floating-point number", {"--max", "1e5000", "5"}},
        {"a precision item past \"10\"", {"--fast", "11", "5"}},
        {"a precision item that is not one of the list's", {"--fast", "9.9", "5"}},
        {"a file of 0 bytes, which the scan never stores", {"0"}},
        {"a negative file size", {"-5"}},
        {"a file size that is not whole", {"1.5"}},
        {"a file size with a sign", {"+5"}},
        {"a file size beyond 64 bits", {"99999999999999999999"}},
        {"an unknown option", {"--bogus"}},
        {"--subdirectories without --folder", {"--subdirectories", "5"}},
        {"an unknown walk", {"--walk", "fancy", "5"}},
        {"a folder and sizes at once", {"--folder", scratch_.string(), "100"}},
        {"more files than the catalogue holds", std::vector<std::string>(255, "1")},
    };
    for (const Refused &each : refused) {
        const ToolRun bad = run(each.arguments);
        SCOPED_TRACE(std::string(each.protects) + ": " + testing::PrintToString(each.arguments));
        EXPECT_EQ(bad.exitStatus, 2);
        EXPECT_EQ(bad.out, "");
        EXPECT_FALSE(bad.err.empty());
        // The first newline must be the last character, so the message is exactly one line and
        // ends with a newline.
        EXPECT_EQ(bad.err.find('\n'), bad.err.size() - 1);
    }
    // 254 sizes are accepted; fast mode ends this walk after its first ordering.
    std::vector<std::string> mostSizes{"--fast", "0", "--max", "100"};
    // Sizes only, 254 is the most accepted, against the 255 refused in the last row above.
    mostSizes.insert(mostSizes.end(), 254, "1");
    EXPECT_EQ(run(mostSizes).exitStatus, 0);
}

TEST_F(ZepuSearchTool, LostOutputEndsWithOneLineAndStatus1)
{
    for (const LostOutput how : {LostOutput::fullDisc, LostOutput::closed, LostOutput::brokenPipe}) {
        // The enum is traced as a number because gtest cannot print it by name.
        SCOPED_TRACE(static_cast<int>(how));
        const LostOutputRun lost =
            runWithLostOutput(ZEPU_SEARCH_TOOL, {"--max", "600", "350", "245", "250", "100"}, how);
        EXPECT_EQ(lost.exitStatus, 1);
        EXPECT_EQ(lost.err, writeErrorLine("zepu-search", how));
    }
    // --help also reports a failed write, with status 1.
    const LostOutputRun help = runWithLostOutput(ZEPU_SEARCH_TOOL, {"--help"}, LostOutput::fullDisc);
    EXPECT_EQ(help.exitStatus, 1);
}

TEST_F(ZepuSearchTool, AFolderThatCannotBeReadIsAnError)
{
    const fs::path locked = folder("locked");
    writeFile(locked / "a", 100);
    // Everyone may read the folder but no one may search it. Root would ignore that, so the tool
    // runs without root's rights.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ToolRun unreadable = run({"--folder", locked.string()}, RunAs::withoutRootsRights);
    // Rights are given back before any check or skip, so TearDown can remove the folder.
    fs::permissions(locked, fs::perms::owner_all);
    // 77 is the status the run reports when it could not drop root's rights.
    if (unreadable.exitStatus == 77)
        GTEST_SKIP() << "no user namespace to drop root's rights in";
    EXPECT_EQ(unreadable.exitStatus, 1);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_EQ(unreadable.err, "zepu-search: cannot read folder " + locked.string() + "/: Permission denied\n");
}

// Below the folder asked for, a folder that cannot be listed and one that can be listed but
// not searched are each named; the search runs over the rest and prints what it prints when
// they are empty, and the status says that not everything was read.
TEST_F(ZepuSearchTool, AFolderBelowThatCannotBeReadIsNamedAndSetsTheStatus)
{
    const fs::path top = folder("top");
    writeFile(top / "a", 100);
    writeFile(folder("top/open") / "b", 50);
    writeFile(folder("top/locked") / "c", 70);
    writeFile(folder("top/listable") / "d", 30);
    // locked cannot be listed at all; listable can be listed but not searched.
    fs::permissions(top / "locked", fs::perms::none);
    fs::permissions(top / "listable", fs::perms::owner_read);
    const std::vector<std::string> arguments{"--max", "150", "--folder", top.string() + "/", "--subdirectories"};
    const ToolRun partly = run(arguments, RunAs::withoutRootsRights);
    // The flat run is made while both folders are still shut.
    const ToolRun flat = run({"--max", "150", "--folder", top.string()}, RunAs::withoutRootsRights);
    // Emptied after opening, the folders match what the two runs could see, so the run with full
    // rights at 532 gives the output expected when they are empty.
    for (const char *opened : {"locked", "listable"}) {
        fs::permissions(top / opened, fs::perms::owner_all);
        fs::remove_all(top / opened);
        fs::create_directory(top / opened);
    }
    if (partly.exitStatus == 77)
        GTEST_SKIP() << "no user namespace to drop root's rights in";
    EXPECT_EQ(partly.exitStatus, 1);
    EXPECT_EQ(partly.out, run(arguments).out);
    std::vector<std::string> warnings;
    std::istringstream errors(partly.err);
    for (std::string line; std::getline(errors, line);)
        warnings.push_back(line);
    // Sorted because the test does not rely on the order the two folders are named in.
    std::sort(warnings.begin(), warnings.end());
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "zepu-search: cannot read folder " + top.string() + "/listable/: Permission denied",
                            "zepu-search: cannot read folder " + top.string() + "/locked/: Permission denied"}));
    // Folders below are not read without --subdirectories, so nothing is missing.
    EXPECT_EQ(flat.exitStatus, 0);
    EXPECT_EQ(flat.err, "");
}

// A chain of folders deeper than the memory allows holds one open listing and one path a
// level; past the limit the scan cannot go on, which is said as such.
TEST_F(ZepuSearchTool, RunningOutOfMemoryEndsWithOneLineAndStatus1)
{
#ifdef ZEPU_SANITIZE
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
    // 300 levels of 250-character names make a path of some 75,000 characters. Each level is made
    // and opened relative to the open descriptor of the level above, because no full path that
    // long can be passed.
    const std::string name(250, 'd');
    constexpr int depth = 300; // about 20 MB of listings and paths
    std::vector<int> levels{::open(folder("deep").c_str(), O_RDONLY | O_DIRECTORY)};
    for (int level = 0; level < depth; ++level) {
        ASSERT_EQ(::mkdirat(levels.back(), name.c_str(), 0755), 0);
        levels.push_back(::openat(levels.back(), name.c_str(), O_RDONLY | O_DIRECTORY));
        ASSERT_GE(levels.back(), 0);
    }
    // The tool runs with 8 << 20, that is 8 MiB, of address space.
    const ToolRun limited =
        run({"--folder", (scratch_ / "deep").string(), "--subdirectories"}, RunAs::user, withAddressSpaceOf(8 << 20));
    // The chain is longer than a path may be: it goes level by level.
    for (int level = depth; level > 0; --level) {
        ::close(levels[std::size_t(level)]);
        ::unlinkat(levels[std::size_t(level - 1)], name.c_str(), AT_REMOVEDIR);
    }
    ::close(levels.front());
    // Cleanup runs from the deepest level up: each level's descriptor is closed, then the level is
    // removed through its parent's descriptor; levels[0] is "deep" itself.
    EXPECT_EQ(limited.exitStatus, 1);
    EXPECT_EQ(limited.out, "");
    EXPECT_EQ(limited.err, "zepu-search: out of memory\n");
}

TEST_F(ZepuSearchTool, ReadsItsCommandLineAsGnuToolsDo)
{
    // Prefixes and attached values, options after the sizes, "--" before them.
    EXPECT_EQ(run({"--wal=literal", "--ma", "600", "350", "245", "250", "100"}).out, exampleOutput);
    EXPECT_EQ(run({"350", "245", "--max=600", "250", "100"}).out, exampleOutput);
    EXPECT_EQ(run({"--max", "600", "--", "350", "245", "250", "100"}).out, exampleOutput);
    const ToolRun bogus = run({"--bogus", "5"});
    EXPECT_EQ(bogus.exitStatus, 2);
    EXPECT_EQ(bogus.err, "zepu-search: unknown option: --bogus (see --help)\n");
    // --f is a prefix of both --fast and --folder, so it is refused rather than guessed.
    const ToolRun ambiguous = run({"--f", "0", "5"}); // --fast or --folder
    EXPECT_EQ(ambiguous.exitStatus, 2);
    EXPECT_EQ(ambiguous.err, "zepu-search: ambiguous option: --f could be --folder or --fast\n");
}

TEST_F(ZepuSearchTool, HelpFitsEightyColumnsAndNamesEveryOption)
{
    // --help wins over the unknown option after it and ends with status 0.
    const ToolRun help = run({"--help", "--bogus"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_TRUE(help.out.starts_with("usage: zepu-search ")) << help.out;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;
    for (const char *option : {"--folder DIR", "--subdirectories", "--max SIZE", "--fast ITEM",
                               "--walk reduced|literal", "--help", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // The prefix --he must print the same help.
    EXPECT_EQ(run({"--he"}).out, help.out);
}

TEST_F(ZepuSearchTool, PrintsItsVersion)
{
    const ToolRun version = run({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    // ZEPU_VERSION is a string literal joined to the text when the test is compiled.
    EXPECT_EQ(version.out, "zepu-search (ZEPU) " ZEPU_VERSION "\n");
}

} // namespace
