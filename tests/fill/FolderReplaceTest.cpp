// Replacing an old link folder: what it may hold, and what is there only after it was checked.
#include "fill/FolderReplace.h"
#include "tests/platform/TemporaryTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool exists(const std::string &path)
{
    // lstat rather than stat, so a symbolic link counts as existing whatever it names, even when
    // it dangles.
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

std::string contents(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void hardLink(const TemporaryTree &tree, const std::string &from, const std::string &to)
{
    // link() gives the same file a second name. ASSERT_EQ inside a helper returns only from the
    // helper, not from the test that called it.
    ASSERT_EQ(link((tree.root() + from).c_str(), (tree.root() + to).c_str()), 0) << to;
}

// The tree holds "mine/kept" (a file outside the old folder) and the old folder "old"; a new
// folder "new" with one file waits to take its name.
struct OldFolderCase {
    const char *what;
    std::function<void(const TemporaryTree &)> fill; // what "old" holds
    std::string losable;                             // a path below "old" that would be lost; empty when none
};

TEST(FolderReplace, AnOldFolderGoesOnlyWhenEveryFileInItHasANameOutside)
{
    const std::vector<OldFolderCase> cases{
        {"folders, links and a second name of a file outside",
         [](const TemporaryTree &tree) {
             // Nothing here would be lost: the symbolic link is only a link, and both hard links
             // are further names of mine/kept, which lies outside.
             tree.folder("old/deep");
             tree.link("old/deep/link", "../../mine/kept");
             hardLink(tree, "mine/kept", "old/deep/again");
             hardLink(tree, "mine/kept", "old/and again");
         },
         ""},
        {"a file alone",
         [](const TemporaryTree &tree) {
             tree.folder("old/deep");
             // Its only name lies inside old, so replacing old would lose it.
             tree.file("old/deep/only", 5);
         },
         "/deep/only"},
        {"a file whose two names are both inside",
         [](const TemporaryTree &tree) {
             tree.file("old/notes.txt", 5);
             // The file has two names, but both are inside old, so it still has no name outside.
             hardLink(tree, "old/notes.txt", "old/notes.bak");
         },
         "/notes.txt"},
        {"a file whose other name is in a folder inside",
         [](const TemporaryTree &tree) {
             tree.folder("old/inner");
             tree.file("old/inner/notes", 5);
             // The other name sits in a subfolder of old, and that counts as inside too.
             hardLink(tree, "old/inner/notes", "old/notes");
         },
         "/inner/notes"},
        {"a FIFO", [](const TemporaryTree &tree) { ASSERT_EQ(mkfifo((tree.root() + "old/fifo").c_str(), 0644), 0); },
         "/fifo"},
    };
    for (const OldFolderCase &each : cases) {
        SCOPED_TRACE(each.what);
        // A fresh tree for each case, so no case sees another case's files.
        TemporaryTree tree;
        tree.folder("mine");
        tree.file("mine/kept", 3);
        tree.folder("old");
        each.fill(tree);
        tree.folder("new");
        tree.file("new/disc file", 1);
        const std::string old = tree.root() + "old";
        // Of a file's names all inside, the first listed is named: the listing's order is the file system's.
        const std::string losable = firstLosableEntry(old);
        EXPECT_EQ(losable.empty(), each.losable.empty()) << losable;
        // An empty reason means old was replaced. On a refusal, old keeps its contents and new
        // stays where it was.
        const std::string reason = replaceFolder(old, tree.root() + "new");
        if (each.losable.empty()) {
            EXPECT_EQ(reason, "");
            EXPECT_TRUE(exists(old + "/disc file"));
            EXPECT_FALSE(exists(tree.root() + "new"));
        } else {
            // The reason joins old's path, the losable path as firstLosableEntry gives it
            // (starting with a slash) and the words that follow.
            EXPECT_EQ(reason, old + " holds " + losable + ", which replacing it would lose");
            EXPECT_TRUE(exists(old + each.losable));
            EXPECT_TRUE(exists(tree.root() + "new/disc file"));
        }
        EXPECT_TRUE(exists(tree.root() + "mine/kept"));
        // After a replacement the root should hold 2 entries, mine and old, since new has taken
        // old's name. After a refusal it should hold 3: mine, old and new.
        EXPECT_EQ(tree.listingOrder().size(), each.losable.empty() ? 2u : 3u) << "nothing left aside";
    }
}

TEST(FolderReplace, WhatAppearsInTheOldFolderAfterItWasCheckedIsKept)
{
    TemporaryTree tree;
    tree.folder("mine");
    tree.file("mine/kept", 3);
    tree.folder("old");
    tree.folder("old/deep");
    hardLink(tree, "mine/kept", "old/deep/again");
    tree.link("old/link", "../mine/kept");
    tree.folder("new");
    const std::string old = tree.root() + "old";
    std::string aside;
    // The callback gets the path of the checked folder, which is not old's own path. Writing a
    // file there makes the folder change between the check and its removal.
    const ReplaceSteps writtenMeanwhile{[&](const std::string &checked) {
        aside = checked;
        std::ofstream(checked + "/deep/late") << "written while it was replaced";
    }};
    const std::string reason = replaceFolder(old, tree.root() + "new", writtenMeanwhile);
    // The changed folder is put back under old's name with the late file in it. The aside path is
    // gone, and new is not moved in.
    EXPECT_EQ(reason, old + " changed while it was replaced: kept as it is now");
    EXPECT_NE(aside, old);
    EXPECT_FALSE(exists(aside));
    EXPECT_EQ(contents(old + "/deep/late"), "written while it was replaced");
    EXPECT_TRUE(exists(tree.root() + "new"));
    EXPECT_TRUE(exists(tree.root() + "mine/kept"));
}

TEST(FolderReplace, AFileWhoseNameOutsideWentAfterTheCheckIsKept)
{
    TemporaryTree tree;
    tree.folder("mine");
    tree.file("mine/kept", 3);
    tree.folder("old");
    hardLink(tree, "mine/kept", "old/again");
    tree.folder("new");
    const std::string old = tree.root() + "old";
    // Removing mine/kept after the check leaves old/again as that file's only name, so removing
    // old would now lose the file.
    const ReplaceSteps removedMeanwhile{[&](const std::string &) { unlink((tree.root() + "mine/kept").c_str()); }};
    EXPECT_EQ(replaceFolder(old, tree.root() + "new", removedMeanwhile),
              old + " changed while it was replaced: kept as it is now");
    EXPECT_TRUE(exists(old + "/again"));
}

TEST(FolderReplace, OnlyAFolderIsReplaced)
{
    TemporaryTree tree;
    tree.file("old", 4);
    tree.folder("new");
    // A plain file at old's path is refused as "<path> is not a folder" and left in place.
    EXPECT_EQ(replaceFolder(tree.root() + "old", tree.root() + "new"), tree.root() + "old is not a folder");
    EXPECT_TRUE(exists(tree.root() + "old"));
}

} // namespace
