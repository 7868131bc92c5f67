// The trace tool zepu-search as its users call it: output byte for byte, folder scans, the
// refusal, the exit status for bad arguments, a folder it cannot read and output it cannot
// write.
#include "tests/platform/WithoutRootsRights.h"
#include "tests/tools/LostOutput.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

std::string quoted(const std::string &argument)
{
    std::string text = "'";
    for (const char c : argument)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

class ZepuSearchTool : public testing::Test {
protected:
    void SetUp() override
    {
        const auto *test = testing::UnitTest::GetInstance()->current_test_info();
        scratch_ = fs::temp_directory_path() /
                   (std::string("zepu-search-test-") + test->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }
    void TearDown() override { fs::remove_all(scratch_); }

    ToolRun run(const std::vector<std::string> &arguments) const
    {
        std::string command = quoted(ZEPU_SEARCH_TOOL);
        for (const std::string &argument : arguments) {
            command += ' ';
            command += quoted(argument);
        }
        const fs::path errors = scratch_ / "stderr";
        command += " 2>";
        command += quoted(errors.string());

        ToolRun result;
        FILE *pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr)
            return result;
        std::array<char, 4096> buffer{};
        std::size_t count = 0;
        while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            result.out.append(buffer.data(), count);
        const int status = ::pclose(pipe);
        result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream errorFile(errors);
        std::ostringstream errorText;
        errorText << errorFile.rdbuf();
        result.err = errorText.str();
        return result;
    }

    fs::path folder(const std::string &name) const
    {
        fs::create_directories(scratch_ / name);
        return scratch_ / name;
    }

    static void writeFile(const fs::path &path, std::size_t size)
    {
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    }

    fs::path scratch_;
};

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
    EXPECT_EQ(run({"--walk", "literal", "--max", "600", "350", "245", "250", "100"}).out, exampleOutput);
}

TEST_F(ZepuSearchTool, StopsAtTheFastModeThresholdWithoutTouchingTheTitle)
{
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

    const ToolRun flat = run({"--max", "150", "--folder", top.string()});
    EXPECT_EQ(flat.exitStatus, 0);
    EXPECT_EQ(flat.out, "catalogue: 2 files, 200 bytes\n"
                        "Finished. Result: 100 bytes (1 files). 66.67% of maximum reached\n"
                        "files: 0\n"
                        "title: 0.02% - ZEPU v0.1\n"
                        "gauge: 0\n");

    const ToolRun deep = run({"--max", "150", "--folder", top.string() + "/", "--subdirectories"});
    EXPECT_EQ(deep.exitStatus, 0);
    EXPECT_TRUE(deep.out.starts_with("catalogue: 3 files, 250 bytes\n")) << deep.out;
    EXPECT_NE(deep.out.find("Finished. Result: 150 bytes (2 files). 100.00% of maximum reached\n"), std::string::npos)
        << deep.out;
    EXPECT_TRUE(deep.out.ends_with("title: 0.06% - ZEPU v0.1\ngauge: 0\n")) << deep.out;

    EXPECT_EQ(run({"--folder", folder("nothing").string()}).out,
              "catalogue: 0 files, 0 bytes\ntitle: ZEPU v0.1\ngauge: 0\n");
}

TEST_F(ZepuSearchTool, RefusesAFolderWhoseScanStoresTheLimitOf255Files)
{
    const fs::path full = folder("full");
    for (int index = 0; index < 255; ++index)
        writeFile(full / std::to_string(index), 1);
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
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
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
    const bool read = std::fgets(line.data(), int(line.size()), output) != nullptr;
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::fclose(output);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(line.data()), "Current Result: 1000 bytes (4 files). 100.00% of maximum reached\n");
    EXPECT_TRUE(WIFSIGNALED(status)) << "the walk ended before it was stopped";
}

TEST_F(ZepuSearchTool, RejectsBadArgumentsWithOneLineAndStatus2)
{
    struct Refused {
        const char *protects; // what the row keeps from being taken as a request
        std::vector<std::string> arguments;
    };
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
        EXPECT_EQ(bad.err.find('\n'), bad.err.size() - 1);
    }
    // 254 sizes are accepted; fast mode ends this walk after its first ordering.
    std::vector<std::string> mostSizes{"--fast", "0", "--max", "100"};
    mostSizes.insert(mostSizes.end(), 254, "1");
    EXPECT_EQ(run(mostSizes).exitStatus, 0);
}

TEST_F(ZepuSearchTool, LostOutputEndsWithOneLineAndStatus1)
{
    for (const LostOutput how : {LostOutput::fullDisc, LostOutput::closed, LostOutput::brokenPipe}) {
        SCOPED_TRACE(static_cast<int>(how));
        const LostOutputRun lost =
            runWithLostOutput(ZEPU_SEARCH_TOOL, {"--max", "600", "350", "245", "250", "100"}, how);
        EXPECT_EQ(lost.exitStatus, 1);
        EXPECT_EQ(lost.err, writeErrorLine("zepu-search", how));
    }
    const LostOutputRun help = runWithLostOutput(ZEPU_SEARCH_TOOL, {"--help"}, LostOutput::fullDisc);
    EXPECT_EQ(help.exitStatus, 1);
}

TEST_F(ZepuSearchTool, AFolderThatCannotBeReadIsAnError)
{
    const fs::path locked = folder("locked");
    writeFile(locked / "a", 100);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::optional<bool> refused = checkWithoutRootsRights([&] {
        const ToolRun unreadable = run({"--folder", locked.string()});
        return unreadable.exitStatus == 1 && unreadable.out.empty() &&
               unreadable.err == "zepu-search: cannot read folder " + locked.string() + "/: Permission denied\n";
    });
    fs::permissions(locked, fs::perms::owner_all);
    if (!refused)
        GTEST_SKIP() << "no user namespace to drop root's rights in";
    EXPECT_TRUE(*refused);
}

TEST_F(ZepuSearchTool, PrintsItsVersion)
{
    const ToolRun version = run({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, "zepu-search (ZEPU) " ZEPU_VERSION "\n");
}

} // namespace
