// Catalogues written whole: the name is checked once more as it is taken, and the file takes
// the modes the umask leaves.
#include "fill/WholeFiles.h"
#include "tests/platform/TemporaryTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

std::string contents(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void say(std::ostream &out)
{
    out << "new\n";
}

// The last check: a name that was free when the file was written, taken before the file takes it.
TEST(WholeFiles, ANameTakenAfterTheFileWasWrittenIsKept)
{
    TemporaryTree tree;
    const std::string path = tree.root() + "disc.list";
    {
        WholeFiles files;
        ASSERT_EQ(files.add(path, say), "");
        std::ofstream(path) << "mine\n";
        EXPECT_EQ(files.commit(), path + " exists (--force replaces it)");
    }
    EXPECT_EQ(contents(path), "mine\n");
    EXPECT_EQ(tree.listingOrder().size(), 1u);
}

TEST(WholeFiles, OnlyTheFileCheckedIsReplaced)
{
    TemporaryTree tree;
    const std::string path = tree.root() + "disc.list";
    std::ofstream(path) << "old catalogue\n";
    struct stat checked {};
    ASSERT_EQ(lstat(path.c_str(), &checked), 0);
    {
        WholeFiles files(true, {{checked.st_dev, checked.st_ino}});
        ASSERT_EQ(files.add(path, say), "");
        EXPECT_EQ(files.commit(), "");
        EXPECT_EQ(contents(path), "new\n");
    }
    ASSERT_EQ(lstat(path.c_str(), &checked), 0);
    {
        // Another file takes the name between the check and the writing.
        WholeFiles files(true, {{checked.st_dev, checked.st_ino}});
        ASSERT_EQ(files.add(path, say), "");
        ASSERT_EQ(rename(path.c_str(), (path + ".moved").c_str()), 0); // its inode stays taken
        std::ofstream(path) << "mine\n";
        EXPECT_EQ(files.commit(), path + " changed after it was checked: it is kept");
        EXPECT_EQ(contents(path), "mine\n");
    }
    EXPECT_EQ(tree.listingOrder().size(), 2u);
}

TEST(WholeFiles, TakesTheModesTheUmaskLeaves)
{
    TemporaryTree tree;
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
        const mode_t before = umask(mask);
        const std::string path = tree.root() + "disc-" + std::to_string(mask) + ".list";
        WholeFiles files;
        EXPECT_EQ(files.add(path, say), "");
        EXPECT_EQ(files.commit(), "");
        umask(before);
        struct stat written {};
        ASSERT_EQ(stat(path.c_str(), &written), 0);
        EXPECT_EQ(written.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
}

} // namespace
