// Folders read by handle on small temporary trees: entries as they are, a folder swapped for a
// link between its listing and its opening, folders that can be listed but not searched.
#include "platform/FolderHandle.h"
#include "tests/platform/TemporaryTree.h"
#include "tests/platform/WithoutRootsRights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>

namespace {

using namespace platform;

std::map<std::string, mode_t> typesOf(const std::vector<FolderEntry> &entries)
{
    std::map<std::string, mode_t> types;
    for (const FolderEntry &entry : entries)
        types[entry.name] = entry.status.st_mode & S_IFMT;
    return types;
}

TEST(FolderHandle, ListsEveryEntryAsItIsWithoutDotAndDotDot)
{
    TemporaryTree tree;
    tree.file("file", 5);
    tree.file(".hidden", 0);
    tree.folder("sub");
    tree.link("to-sub", "sub");
    tree.link("dangling", "nothing-there");
    const FolderHandle top = FolderHandle::open(tree.root());
    ASSERT_TRUE(top.isOpen());
    std::vector<FolderEntry> entries;
    EXPECT_EQ(top.list(entries), 0);
    EXPECT_EQ(
        typesOf(entries),
        (std::map<std::string, mode_t>{
            {".hidden", S_IFREG}, {"dangling", S_IFLNK}, {"file", S_IFREG}, {"sub", S_IFDIR}, {"to-sub", S_IFLNK}}));
    const auto file =
        std::find_if(entries.begin(), entries.end(), [](const FolderEntry &e) { return e.name == "file"; });
    EXPECT_EQ(file->status.st_size, 5);
}

TEST(FolderHandle, ASubfolderSwappedForALinkAfterItsListingIsRefused)
{
    TemporaryTree tree;
    tree.folder("inside");
    tree.folder("inside/sub");
    tree.folder("outside");
    tree.file("outside/secret", 1);
    const FolderHandle inside = FolderHandle::open(tree.root() + "inside");
    std::vector<FolderEntry> entries;
    ASSERT_EQ(inside.list(entries), 0);
    ASSERT_EQ(typesOf(entries), (std::map<std::string, mode_t>{{"sub", S_IFDIR}}));

    // Between the listing and the opening, as a hostile user would do it.
    ASSERT_EQ(std::rename((tree.root() + "inside/sub").c_str(), (tree.root() + "moved").c_str()), 0);
    tree.link("inside/sub", "../outside");

    const FolderHandle swapped = inside.subfolder("sub");
    EXPECT_FALSE(swapped.isOpen());
    EXPECT_TRUE(swapped.error() == ELOOP || swapped.error() == ENOTDIR) << swapped.error();
    // Only when asked for does a link lead on.
    const FolderHandle followed = inside.subfolder("sub", true);
    ASSERT_TRUE(followed.isOpen());
    std::vector<FolderEntry> outside;
    EXPECT_EQ(followed.list(outside), 0);
    EXPECT_EQ(typesOf(outside), (std::map<std::string, mode_t>{{"secret", S_IFREG}}));
}

TEST(FolderHandle, AFolderThatCanBeListedButNotSearchedIsAnError)
{
    TemporaryTree tree;
    ASSERT_EQ(chmod(tree.root().c_str(), 0755), 0);
    tree.folder("readable-only");
    tree.file("readable-only/inside", 3);
    ASSERT_EQ(chmod((tree.root() + "readable-only").c_str(), 0444), 0);
    const auto asExpected = checkWithoutRootsRights([&] {
        const FolderHandle folder = FolderHandle::open(tree.root() + "readable-only");
        std::vector<FolderEntry> entries;
        return folder.isOpen() && folder.list(entries) == EACCES && entries.empty();
    });
    if (!asExpected)
        GTEST_SKIP() << "no user namespace to drop root's rights in";
    EXPECT_TRUE(*asExpected);
}

TEST(FolderHandle, MissingFoldersFilesAndAStopAreErrors)
{
    TemporaryTree tree;
    tree.file("file", 1);
    tree.file("second", 1);
    EXPECT_EQ(FolderHandle::open(tree.root() + "missing").error(), ENOENT);
    EXPECT_EQ(FolderHandle::open(tree.root() + "file").error(), ENOTDIR);
    const FolderHandle top = FolderHandle::open(tree.root());
    EXPECT_EQ(top.subfolder("file").error(), ENOTDIR);
    int asked = 0;
    std::vector<FolderEntry> entries;
    EXPECT_EQ(top.list(entries, [&] { return ++asked < 2; }), ECANCELED);
    EXPECT_EQ(entries.size(), 1u);
}

TEST(FolderHandle, EntriesStatusesAndLongLinkTargets)
{
    TemporaryTree tree;
    tree.file("file", 7);
    std::string longTarget;
    while (longTarget.size() < 1000)
        longTarget += "missing-folder/";
    tree.link("long", longTarget);
    tree.link("to-file", "file");
    const FolderHandle top = FolderHandle::open(tree.root());
    std::string target;
    EXPECT_EQ(top.linkTarget("long", target), 0);
    EXPECT_EQ(target, longTarget);
    EXPECT_EQ(top.linkTarget("file", target), EINVAL);
    struct stat status {};
    EXPECT_EQ(top.statusOf("to-file", false, status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(top.statusOf("to-file", true, status), 0);
    EXPECT_EQ(status.st_size, 7);
    EXPECT_EQ(top.statusOf("long", true, status), ENOENT);
    struct stat own {};
    EXPECT_EQ(top.status(own), 0);
    EXPECT_TRUE(S_ISDIR(own.st_mode));
}

} // namespace
