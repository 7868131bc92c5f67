// The scan getfiles on small temporary trees: order, the store limit, what is left out.
#include "engine/DirectoryScan.h"
#include "platform/DirectoryListing.h"
#include "tests/platform/TemporaryTree.h"
#include "tests/platform/WithoutRootsRights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

struct StoredFile {
    std::string path;
    std::string name;
    std::int64_t size;
    bool operator==(const StoredFile &) const = default;
};

std::ostream &operator<<(std::ostream &out, const StoredFile &file)
{
    return out << file.path << file.name << " (" << file.size << ')';
}

class DirectoryScan : public testing::Test {
protected:
    std::vector<StoredFile> scan(const std::string &path, bool subdirectories)
    {
        getfiles(path, subdirectories, *catalogue);
        std::vector<StoredFile> stored;
        for (std::size_t i = 0; i < catalogue->filecount; ++i)
            stored.push_back({catalogue->filepaths[i], catalogue->filenames[i], catalogue->filesizes[i]});
        return stored;
    }

    long double sumOf(const std::vector<StoredFile> &files)
    {
        long double sum = 0;
        for (const StoredFile &file : files)
            sum += file.size;
        return sum;
    }

    // Files named after their size, so an expected entry can be rebuilt from a name alone.
    void sizedFiles(const std::string &folder, int count, int firstSize = 1)
    {
        for (int i = 0; i < count; ++i)
            tree.file(folder + std::to_string(firstSize + i), firstSize + i);
    }

    StoredFile sizedFile(const std::string &folder, const std::string &name)
    {
        return {tree.root() + folder, name, std::stoll(name)};
    }

    TemporaryTree tree;
    std::unique_ptr<FileCatalogue> catalogue = std::make_unique<FileCatalogue>();
};

class StoreLimit : public DirectoryScan, public testing::WithParamInterface<int> {};

TEST_P(StoreLimit, StoresTheFirstFilesInListingOrderUpTo255)
{
    const int files = GetParam();
    sizedFiles("", files);
    std::vector<StoredFile> expected;
    for (const std::string &name : tree.listingOrder())
        expected.push_back(sizedFile("", name));
    expected.resize(std::min<std::size_t>(expected.size(), catalogueStoreLimit));

    const auto stored = scan(tree.root(), false);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(catalogue->filecount, std::min(files, catalogueStoreLimit));
    EXPECT_EQ(catalogue->totalsize, sumOf(expected));
}

INSTANTIATE_TEST_SUITE_P(FileCounts, StoreLimit, testing::Values(300, 255, 254));

TEST_F(DirectoryScan, LimitReachedInASubfolderEndsEveryListingAbove)
{
    // Top-level files listed after "many" must not be stored; those before it are.
    tree.folder("many");
    sizedFiles("many/", 300, 1000);
    sizedFiles("", 5);
    tree.folder("later");
    tree.file("later/1", 1);

    std::vector<StoredFile> expected;
    for (const std::string &name : tree.listingOrder()) {
        if (name == "many") {
            for (const std::string &inner : tree.listingOrder("many"))
                expected.push_back(sizedFile("many/", inner));
            break;
        }
        if (name != "later")
            expected.push_back(sizedFile("", name));
    }
    expected.resize(catalogueStoreLimit);

    const auto stored = scan(tree.root(), true);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(catalogue->totalsize, sumOf(expected));
}

TEST_F(DirectoryScan, EmptyFilesAreNeitherStoredNorCounted)
{
    tree.file("a", 0);
    tree.file("b", 0);
    EXPECT_TRUE(scan(tree.root(), true).empty());
    EXPECT_EQ(catalogue->totalsize, 0);

    tree.file("c", 12);
    catalogue = std::make_unique<FileCatalogue>();
    EXPECT_EQ(scan(tree.root(), true), (std::vector<StoredFile>{{tree.root(), "c", 12}}));
    EXPECT_EQ(catalogue->totalsize, 12);
}

TEST_F(DirectoryScan, DotFilesAreStoredDotFoldersNeverEntered)
{
    tree.file(".profile", 5);
    tree.folder(".cache");
    tree.file(".cache/blob", 9);
    tree.folder("visible");
    tree.file("visible/.secret", 2);
    tree.folder("visible/.git");
    tree.file("visible/.git/index", 4);

    auto stored = scan(tree.root(), true);
    std::sort(stored.begin(), stored.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    EXPECT_EQ(stored,
              (std::vector<StoredFile>{{tree.root(), ".profile", 5}, {tree.root() + "visible/", ".secret", 2}}));
    EXPECT_EQ(catalogue->totalsize, 7);
}

TEST_F(DirectoryScan, SubfolderFilesStandAtTheSubfoldersPlace)
{
    for (const char *name : {"1", "2", "3"})
        tree.file(name, std::stoll(name));
    tree.folder("music");
    sizedFiles("music/", 3, 10);
    tree.folder("zz");
    tree.file("zz/20", 20);
    tree.folder("zz/deeper");
    sizedFiles("zz/deeper/", 2, 30);

    std::vector<StoredFile> filesOnly;
    std::vector<StoredFile> expected;
    for (const std::string &name : tree.listingOrder()) {
        if (name == "music") {
            for (const std::string &inner : tree.listingOrder("music"))
                expected.push_back(sizedFile("music/", inner));
        } else if (name == "zz") {
            for (const std::string &inner : tree.listingOrder("zz")) {
                if (inner != "deeper") {
                    expected.push_back(sizedFile("zz/", inner));
                    continue;
                }
                for (const std::string &deepest : tree.listingOrder("zz/deeper"))
                    expected.push_back(sizedFile("zz/deeper/", deepest));
            }
        } else {
            expected.push_back(sizedFile("", name));
            filesOnly.push_back(expected.back());
        }
    }

    EXPECT_EQ(scan(tree.root(), true), expected);
    EXPECT_EQ(catalogue->totalsize, sumOf(expected));

    catalogue = std::make_unique<FileCatalogue>();
    EXPECT_EQ(scan(tree.root(), false), filesOnly) << "without subfolders only the folder's own files";
}

TEST_F(DirectoryScan, LinksToFoldersAreNotEnteredSoCyclesEnd)
{
    tree.folder("sub");
    tree.file("sub/real", 7);
    tree.link("sub/up", "..");
    tree.link("sub/self", ".");
    tree.link("alias", "sub/real");
    tree.link("dangling", "sub/nowhere");

    auto stored = scan(tree.root(), true);
    std::sort(stored.begin(), stored.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    EXPECT_EQ(stored, (std::vector<StoredFile>{{tree.root(), "alias", 7}, {tree.root() + "sub/", "real", 7}}));
    EXPECT_EQ(catalogue->totalsize, 14);
}

// The moment the listing hands out the folder "sub", it is swapped for a link to a folder
// outside the tree: the scan, which opens "sub" only after that, must not list the outside.
TEST_F(DirectoryScan, AFolderSwappedForALinkWhileListedLeadsNowhereOutside)
{
    TemporaryTree outside;
    outside.file("secret", 99);
    tree.folder("sub");
    tree.file("sub/own", 5);
    tree.file("top", 3);
    const std::string sub = tree.root() + "sub";
    const std::string moved = tree.root() + ".moved-away";
    platform::setEntryHandOutHook([&](const platform::TSearchRec &entry) {
        if (entry.Name == "sub" && std::rename(sub.c_str(), moved.c_str()) == 0) {
            ASSERT_EQ(symlink(outside.root().c_str(), sub.c_str()), 0);
        }
    });
    auto stored = scan(tree.root(), true);
    platform::setEntryHandOutHook({});
    std::sort(stored.begin(), stored.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    EXPECT_EQ(stored, (std::vector<StoredFile>{{tree.root(), "top", 3}}));
    EXPECT_EQ(catalogue->totalsize, 3);
}

TEST_F(DirectoryScan, NameBytesAreKeptSoTheJoinedPathOpens)
{
    const std::string latin1Name = "caf\xe9.txt"; // not valid UTF-8
    tree.folder("d\xfc");
    tree.file("d\xfc/" + latin1Name, 4);

    const auto stored = scan(tree.root(), true);
    ASSERT_EQ(stored, (std::vector<StoredFile>{{tree.root() + "d\xfc/", latin1Name, 4}}));
    struct stat status {};
    ASSERT_EQ(stat((stored[0].path + stored[0].name).c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 4);
}

TEST_F(DirectoryScan, SizesBeyond32BitsAreKeptWhole)
{
    constexpr std::int64_t fourGiB = INT64_C(1) << 32; // its low 32 bits are all zero
    constexpr std::int64_t fiveGiB = INT64_C(5) << 30;
    tree.file("exactly4GiB.iso", fourGiB);
    tree.file("video.mkv", fiveGiB);
    tree.file("small", 100);

    auto stored = scan(tree.root(), false);
    std::sort(stored.begin(), stored.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    EXPECT_EQ(stored, (std::vector<StoredFile>{{tree.root(), "exactly4GiB.iso", fourGiB},
                                               {tree.root(), "small", 100},
                                               {tree.root(), "video.mkv", fiveGiB}}));
    EXPECT_EQ(catalogue->totalsize, static_cast<long double>(fourGiB + fiveGiB + 100));
}

TEST_F(DirectoryScan, MissingFolderLeavesTheCatalogueEmpty)
{
    EXPECT_TRUE(scan(tree.root() + "missing/", true).empty());
    EXPECT_EQ(catalogue->totalsize, 0);
}

// The window passes over such folders silently; the trace tool asks to be told of them.
TEST_F(DirectoryScan, UnreadableSubfoldersArePassedOverSilentlyOrToldWhenAsked)
{
    ASSERT_EQ(chmod(tree.root().c_str(), 0755), 0);
    tree.file("top", 3);
    tree.folder("open");
    tree.file("open/inside", 5);
    tree.folder("locked");
    tree.file("locked/hidden", 11);
    tree.folder("listable"); // listed, but its entries cannot be looked at
    tree.file("listable/unseen", 13);
    ASSERT_EQ(chmod((tree.root() + "locked").c_str(), 0), 0);
    ASSERT_EQ(chmod((tree.root() + "listable").c_str(), 0444), 0);

    const auto asExpected = checkWithoutRootsRights([&] {
        auto stored = scan(tree.root(), true);
        std::sort(stored.begin(), stored.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
        const std::vector<StoredFile> readable{{tree.root() + "open/", "inside", 5}, {tree.root(), "top", 3}};
        if (stored != readable || catalogue->totalsize != 8)
            return false;
        catalogue = std::make_unique<FileCatalogue>();
        std::vector<std::pair<std::string, int>> notRead;
        getfiles(tree.root(), true, *catalogue,
                 [&](const std::string &path, int error) { notRead.emplace_back(path, error); });
        std::sort(notRead.begin(), notRead.end());
        return catalogue->filecount == 2 && catalogue->totalsize == 8 &&
               notRead == std::vector<std::pair<std::string, int>>{{tree.root() + "listable/", EACCES},
                                                                   {tree.root() + "locked/", EACCES}};
    });
    if (!asExpected)
        GTEST_SKIP() << "no user namespace to drop root's rights in";
    EXPECT_TRUE(*asExpected) << "the locked folders must add nothing, the rest everything, and be told when asked";
}

TEST_F(DirectoryScan, AFolderThatIsNotThereIsNotTold)
{
    bool told = false;
    getfiles(tree.root() + "missing/", true, *catalogue, [&](const std::string &, int) { told = true; });
    EXPECT_EQ(catalogue->filecount, 0);
    EXPECT_FALSE(told);
}

} // namespace
