// FindFirst/FindNext/FindClose and DirectoryExists on small temporary trees.
#include "platform/DirectoryListing.h"
#include "tests/platform/TemporaryTree.h"
#include "tests/platform/WithoutRootsRights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace platform;

struct Entry {
    int Attr;
    std::int64_t Size;
    bool operator==(const Entry &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Entry &entry)
{
    return out << "{attributes " << entry.Attr << ", size " << entry.Size << '}';
}

using EntryMap = std::map<std::string, Entry>;

// Everything one listing delivers, in its order.
std::vector<std::pair<std::string, Entry>> listAll(const std::string &pattern, int mask)
{
    std::vector<std::pair<std::string, Entry>> entries;
    TSearchRec record;
    if (FindFirst(pattern, mask, record) == 0) {
        do
            entries.push_back({record.Name, {record.Attr, record.Size}});
        while (FindNext(record) == 0);
    }
    FindClose(record);
    return entries;
}

std::vector<std::string> namesOf(const std::vector<std::pair<std::string, Entry>> &entries)
{
    std::vector<std::string> names;
    for (const auto &entry : entries)
        names.push_back(entry.first);
    return names;
}

class DirectoryListing : public testing::Test {
protected:
    void SetUp() override
    {
        tree.file("plain", 10);
        tree.file(".hidden", 3);
        tree.file("empty", 0);
        tree.folder("sub");
        tree.file("sub/inner", 7);
        tree.link("toFile", "plain");
        tree.link("toFolder", "sub");
        tree.link("dangling", "nowhere");
    }

    TemporaryTree tree;
};

TEST_F(DirectoryListing, DeliversEveryEntryWithItsAttributesAndSize)
{
    const auto entries = listAll(tree.root() + "*.*", faAnyFile);
    const EntryMap expected{
        {".", {faDirectory | faHidden, 0}},
        {"..", {faDirectory | faHidden, 0}},
        {"plain", {0, 10}},
        {".hidden", {faHidden, 3}},
        {"empty", {0, 0}},
        {"sub", {faDirectory, 0}},
        {"toFile", {0, 10}}, // a link to a file stands for the file
    };
    EXPECT_EQ(EntryMap(entries.begin(), entries.end()), expected);
    EXPECT_EQ(entries.size(), expected.size()) << "no entry twice";
}

TEST_F(DirectoryListing, KeepsTheFileSystemsOrder)
{
    std::vector<std::string> expected = tree.listingOrder();
    std::erase_if(expected, [](const std::string &name) { return name == "toFolder" || name == "dangling"; });
    std::vector<std::string> listed = namesOf(listAll(tree.root() + "*", faAnyFile));
    std::erase_if(listed, [](const std::string &name) { return name == "." || name == ".."; });
    EXPECT_EQ(listed, expected);
}

TEST_F(DirectoryListing, MaskDecidesWhichAttributesMayShow)
{
    auto plainFiles = namesOf(listAll(tree.root() + "*.*", 0));
    std::sort(plainFiles.begin(), plainFiles.end());
    EXPECT_EQ(plainFiles, (std::vector<std::string>{"empty", "plain", "toFile"}));

    // Only a mask that admits it shows a link to a folder, and then never as a folder.
    const auto withLinks = listAll(tree.root() + "*.*", faAnyFile | faSymLinkToFolder);
    const auto link =
        std::find_if(withLinks.begin(), withLinks.end(), [](const auto &entry) { return entry.first == "toFolder"; });
    ASSERT_NE(link, withLinks.end());
    EXPECT_EQ(link->second.Attr, faSymLinkToFolder);
    EXPECT_EQ(
        std::count_if(withLinks.begin(), withLinks.end(), [](const auto &entry) { return entry.first == "dangling"; }),
        0);
}

TEST(DirectoryListingEdges, KeepsNameBytesAndLargeSizes)
{
    TemporaryTree tree;
    const std::string latin1Name = "caf\xe9.txt"; // not valid UTF-8
    constexpr std::int64_t fiveGiB = INT64_C(5) << 30;
    tree.file(latin1Name, 4);
    tree.file("video.mkv", fiveGiB);
    const auto entries = listAll(tree.root() + "*.*", faAnyFile);
    const EntryMap byName(entries.begin(), entries.end());
    ASSERT_EQ(byName.count(latin1Name), 1u);
    EXPECT_EQ(byName.at(latin1Name).Size, 4);
    ASSERT_EQ(byName.count("video.mkv"), 1u);
    EXPECT_EQ(byName.at("video.mkv").Size, fiveGiB);
}

TEST(DirectoryListingEdges, FailuresReturnNonZeroAndCloseStaysHarmless)
{
    TemporaryTree tree;
    TSearchRec record;
    FindClose(record); // never started
    EXPECT_NE(FindNext(record), 0);
    EXPECT_EQ(FindFirst(tree.root() + "missing/*.*", faAnyFile, record), ENOENT);
    FindClose(record);
    tree.file("file", 1);
    EXPECT_EQ(FindFirst(tree.root() + "file/*.*", faAnyFile, record), ENOTDIR);
    EXPECT_NE(FindFirst(tree.root() + "*.txt", faAnyFile, record), 0) << "only listings of everything";
    EXPECT_NE(FindFirst(tree.root() + "fi*", faAnyFile, record), 0) << "only listings of everything";

    ASSERT_EQ(FindFirst(tree.root() + "*.*", 0, record), 0);
    EXPECT_EQ(record.Name, "file");
    EXPECT_NE(FindNext(record), 0);
    EXPECT_NE(FindNext(record), 0) << "the end stays the end";
    FindClose(record);
    FindClose(record);

    tree.folder("nothing");
    EXPECT_NE(FindFirst(tree.root() + "nothing/*.*", 0, record), 0) << "no entry the mask admits";
    FindClose(record);
}

// A folder that may be listed but not searched shows no entry, and says why at the end.
TEST(DirectoryListingEdges, EntriesWhoseAttributesCannotBeReadEndTheListingWithTheirError)
{
    TemporaryTree tree;
    ASSERT_EQ(chmod(tree.root().c_str(), 0755), 0);
    tree.folder("listable");
    tree.file("listable/unseen", 13);
    ASSERT_EQ(chmod((tree.root() + "listable").c_str(), 0444), 0);
    const auto asExpected = checkWithoutRootsRights([&] {
        TSearchRec record;
        const int found = FindFirst(tree.root() + "listable/*.*", faAnyFile, record);
        FindClose(record);
        return found == EACCES;
    });
    if (!asExpected)
        GTEST_SKIP() << "no user namespace to drop root's rights in";
    EXPECT_TRUE(*asExpected);
}

TEST(DirectoryListingEdges, SubfoldersOpenThroughTheirParentAndNeverThroughALink)
{
    TemporaryTree tree;
    TemporaryTree outside;
    outside.file("secret", 99);
    tree.folder("sub");
    tree.file("sub/own", 5);
    tree.folder("swapped");
    tree.link("link", outside.root());
    TSearchRec parent;
    ASSERT_EQ(FindFirst(tree.root() + "*", faAnyFile, parent), 0);
    // Listed as a folder, then replaced by a link before it is opened.
    ASSERT_EQ(rmdir((tree.root() + "swapped").c_str()), 0);
    tree.link("swapped", outside.root());
    struct Case {
        std::string name;
        int found;
        std::vector<std::string> names;
    };
    for (const Case &expected : {Case{"sub", 0, {"own"}}, Case{"link", ENOTDIR, {}}, Case{"swapped", ENOTDIR, {}},
                                 Case{"missing", ENOENT, {}}}) {
        TSearchRec inner;
        const int found = FindFirstIn(parent, expected.name, faAnyFile, inner);
        std::vector<std::string> listed;
        for (int result = found; result == 0; result = FindNext(inner))
            if (inner.Name != "." && inner.Name != "..")
                listed.push_back(inner.Name);
        FindClose(inner);
        EXPECT_EQ(found, expected.found) << expected.name;
        EXPECT_EQ(listed, expected.names) << expected.name;
    }
    FindClose(parent);
}

TEST(DirectoryExists, TrueOnlyForFolders)
{
    TemporaryTree tree;
    tree.folder("sub");
    tree.file("file", 1);
    tree.link("toFolder", "sub");
    tree.link("dangling", "nowhere");
    EXPECT_TRUE(DirectoryExists(tree.root()));
    EXPECT_TRUE(DirectoryExists(tree.root() + "sub"));
    EXPECT_TRUE(DirectoryExists(tree.root() + "sub/"));
    EXPECT_TRUE(DirectoryExists(tree.root() + "toFolder/"));
    EXPECT_FALSE(DirectoryExists(tree.root() + "file"));
    EXPECT_FALSE(DirectoryExists(tree.root() + "file/"));
    EXPECT_FALSE(DirectoryExists(tree.root() + "dangling"));
    EXPECT_FALSE(DirectoryExists(tree.root() + "missing/"));
    EXPECT_FALSE(DirectoryExists(""));
}

} // namespace
