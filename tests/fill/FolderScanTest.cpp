// zepu-fill's scan on small temporary trees: order, links, unreadable folders, depth, units
// and names that are not text.
#include "fill/FolderScan.h"
#include "tests/platform/TemporaryTree.h"
#include "tests/platform/WithoutRootsRights.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct Scanned {
    Catalogue catalogue;
    std::vector<std::string> warnings;
};

Scanned scan(const std::vector<std::string> &paths, ScanRules rules = {})
{
    Scanned result;
    result.catalogue = scanPaths(paths, rules, [&](const std::string &line) { result.warnings.push_back(line); });
    return result;
}

std::vector<std::pair<std::string, std::int64_t>> filesOf(const Catalogue &catalogue, const std::string &root)
{
    std::vector<std::pair<std::string, std::int64_t>> files;
    for (const ScannedFile &file : catalogue.files)
        files.emplace_back(file.path.substr(root.size()), file.size);
    return files;
}

// Each unit as its path (below the root) and its files' paths.
std::vector<std::pair<std::string, std::vector<std::string>>> unitsOf(const Catalogue &catalogue,
                                                                      const std::string &root)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> units;
    for (const Unit &unit : catalogue.units) {
        std::vector<std::string> files;
        for (int file = unit.firstFile; file < unit.firstFile + unit.fileCount; ++file)
            files.push_back(catalogue.files[std::size_t(file)].path.substr(root.size()));
        units.emplace_back(unit.path.substr(std::min(unit.path.size(), root.size())), files);
    }
    return units;
}

TEST(FolderScan, ReadsEveryFolderDepthFirstInNameOrderHiddenAndEmptyFilesIncluded)
{
    TemporaryTree tree;
    tree.folder("b");
    tree.file("b/z", 3);
    tree.folder("b/.hidden");
    tree.file("b/.hidden/inside", 4);
    tree.file("a", 0);
    tree.file("c", std::int64_t(5) << 30); // beyond 32 bits, a hole on disk
    tree.file("B", 7);
    const Scanned scanned = scan({tree.root()}); // the trailing "/" is not doubled
    EXPECT_EQ(filesOf(scanned.catalogue, tree.root()),
              (std::vector<std::pair<std::string, std::int64_t>>{
                  {"B", 7}, {"a", 0}, {"b/.hidden/inside", 4}, {"b/z", 3}, {"c", std::int64_t(5) << 30}}));
    EXPECT_EQ(scanned.catalogue.units.size(), 5u); // every file its own unit
    EXPECT_EQ(scanned.catalogue.readablePaths, 1);
    EXPECT_TRUE(scanned.warnings.empty());
}

TEST(FolderScan, LinksToFilesCountWithTheirTargetsAndLinksToFoldersAreNeverEntered)
{
    TemporaryTree tree;
    tree.folder("top");
    tree.file("top/real", 10);
    tree.link("top/to-file", "real");
    tree.link("top/dangling", "nothing-there");
    tree.folder("elsewhere");
    tree.file("elsewhere/far", 20);
    tree.link("top/to-folder", "../elsewhere");
    tree.link("top/loop", ".");
    tree.link("given", "top");
    const Scanned scanned = scan({tree.root() + "top", tree.root() + "given"});
    EXPECT_EQ(filesOf(scanned.catalogue, tree.root()),
              (std::vector<std::pair<std::string, std::int64_t>>{
                  {"top/real", 10}, {"top/to-file", 10}, {"given/real", 10}, {"given/to-file", 10}}));
    EXPECT_EQ(scanned.catalogue.readablePaths, 2);
    EXPECT_TRUE(scanned.warnings.empty());
}

TEST(FolderScan, PathsThatCannotBeReadAreReportedAndGivenFilesCount)
{
    TemporaryTree tree;
    tree.file("single", 5);
    const Scanned scanned = scan({tree.root() + "missing", tree.root() + "single"});
    EXPECT_EQ(filesOf(scanned.catalogue, tree.root()),
              (std::vector<std::pair<std::string, std::int64_t>>{{"single", 5}}));
    EXPECT_EQ(scanned.catalogue.readablePaths, 1);
    EXPECT_EQ(scanned.warnings,
              std::vector<std::string>{"cannot read " + tree.root() + "missing: No such file or directory"});
}

TEST(FolderScan, UnreadableFoldersArePassedOverWithAWarning)
{
    TemporaryTree tree;
    ASSERT_EQ(chmod(tree.root().c_str(), 0755), 0);
    tree.file("top", 3);
    tree.folder("locked");
    tree.file("locked/inside", 11);
    tree.folder("open");
    tree.file("open/inside", 5);
    ASSERT_EQ(chmod((tree.root() + "locked").c_str(), 0), 0);

    const auto asExpected = checkWithoutRootsRights([&] {
        const Scanned scanned = scan({tree.root()});
        const Scanned lockedOnly = scan({tree.root() + "locked"});
        return filesOf(scanned.catalogue, tree.root()) ==
                   std::vector<std::pair<std::string, std::int64_t>>{{"open/inside", 5}, {"top", 3}} &&
               scanned.warnings ==
                   std::vector<std::string>{"cannot read folder " + tree.root() + "locked: Permission denied"} &&
               lockedOnly.catalogue.readablePaths == 0 && lockedOnly.catalogue.files.empty();
    });
    if (!asExpected)
        GTEST_SKIP() << "no user namespace to drop root's rights in";
    EXPECT_TRUE(*asExpected) << "the locked folder must add nothing but a warning";
}

TEST(FolderScan, MaxDepthAndFoldersKeptTogether)
{
    TemporaryTree tree;
    tree.file("loose", 1);
    tree.folder("album");
    tree.file("album/one", 2);
    tree.folder("album/disc2");
    tree.file("album/disc2/two", 3);
    tree.folder("empty-album");
    tree.folder("empty-album/deeper");
    tree.folder("other");
    tree.file("other/three", 4);
    const std::string root = tree.root();
    using Units = std::vector<std::pair<std::string, std::vector<std::string>>>;

    EXPECT_EQ(unitsOf(scan({root}, {std::nullopt, 1}).catalogue, root),
              (Units{{"album", {"album/disc2/two", "album/one"}}, {"loose", {"loose"}}, {"other", {"other/three"}}}));
    EXPECT_EQ(unitsOf(scan({root}, {std::nullopt, 0}).catalogue, root),
              (Units{{"", {"album/disc2/two", "album/one", "loose", "other/three"}}}));
    EXPECT_EQ(unitsOf(scan({root}, {std::nullopt, 2}).catalogue, root), (Units{{"album/disc2", {"album/disc2/two"}},
                                                                               {"album/one", {"album/one"}},
                                                                               {"loose", {"loose"}},
                                                                               {"other/three", {"other/three"}}}));
    EXPECT_EQ(filesOf(scan({root}, {0, std::nullopt}).catalogue, root),
              (std::vector<std::pair<std::string, std::int64_t>>{{"loose", 1}}));
    EXPECT_EQ(filesOf(scan({root}, {1, 1}).catalogue, root),
              (std::vector<std::pair<std::string, std::int64_t>>{{"album/one", 2}, {"loose", 1}, {"other/three", 4}}));
}

TEST(FolderScan, NamesAreKeptByteForByte)
{
    TemporaryTree tree;
    const std::string odd = std::string("caf\xe9 \x01\n\t'\"\\ x"); // Latin-1, control bytes, quotes
    tree.folder(odd);
    tree.file(odd + "/" + odd, 9);
    const Scanned scanned = scan({tree.root()});
    ASSERT_EQ(scanned.catalogue.files.size(), 1u);
    EXPECT_EQ(scanned.catalogue.files[0].path, tree.root() + odd + "/" + odd);
    EXPECT_EQ(scanned.catalogue.files[0].size, 9);
    EXPECT_EQ(scanned.catalogue.files[0].discPath(), odd + "/" + odd);
}

// What the image makers' graft points give each file: the path below a given folder, or a
// given file's own name, and which given path it came from.
TEST(FolderScan, PathsOnTheDiscLieBelowTheGivenFolderOrAreTheGivenFilesName)
{
    TemporaryTree tree;
    tree.folder("music");
    tree.folder("music/album");
    tree.file("music/album/track", 4);
    tree.file("single", 5);
    const Scanned scanned = scan({tree.root() + "music//", tree.root() + "single"});
    ASSERT_EQ(scanned.catalogue.files.size(), 2u);
    EXPECT_EQ(scanned.catalogue.roots, (std::vector<std::string>{tree.root() + "music//", tree.root() + "single"}));
    EXPECT_EQ(scanned.catalogue.files[0].path, tree.root() + "music/album/track");
    EXPECT_EQ(scanned.catalogue.files[0].discPath(), "album/track");
    EXPECT_EQ(scanned.catalogue.files[0].root, 0u);
    EXPECT_EQ(scanned.catalogue.files[1].discPath(), "single");
    EXPECT_EQ(scanned.catalogue.files[1].root, 1u);
}

} // namespace
