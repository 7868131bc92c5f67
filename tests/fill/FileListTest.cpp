// Lists of names and of sizes with names: the forms find and du print, and each malformed
// entry named by its number.
#include "fill/FileList.h"
#include "tests/platform/TemporaryTree.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(FileList, NamesOneALineOrOneANulEmptyEntriesLeftOut)
{
    // The separator splits entries and empty entries between two separators are dropped. A
    // backslash, a space or a leading slash is kept as a plain byte, so "\\odd\\" comes back
    // exactly as written.
    const FileList lines = parseFileList("list", "./a\n\nb c\n/abs/d\n\\odd\\\ne", '\n', false);
    EXPECT_EQ(lines.names, (std::vector<std::string>{"./a", "b c", "/abs/d", "\\odd\\", "e"}));
    EXPECT_TRUE(lines.sizes.empty());
    // The size minus one drops only the array's closing NUL, so the view still holds both
    // separators and the empty entry after them. A newline inside a NUL-separated name stays part
    // of that name.
    constexpr char nul[] = "./a\nnewline\0tab\there\0\0";
    EXPECT_EQ(parseFileList("list", std::string_view(nul, sizeof nul - 1), '\0', false).names,
              (std::vector<std::string>{"./a\nnewline", "tab\there"}));
    // The first argument only names the source in messages. Text that is empty, or that holds only
    // separators, gives no names at all.
    EXPECT_TRUE(parseFileList("-", "", '\n', false).names.empty());
    EXPECT_TRUE(parseFileList("-", "\n\n", '\n', false).names.empty());
}

TEST(FileList, SizesAsDuAndFindPrintThem)
{
    // With sizes, names[i] and sizes[i] come from the same entry, in the list's order. The totals
    // du prints for folders are kept here as plain entries.
    const FileList du = parseFileList("du", "4096\t./x/a\n0\t./x/empty\n4096\t./x\n8192\t.\n", '\n', true);
    EXPECT_EQ(du.names, (std::vector<std::string>{"./x/a", "./x/empty", "./x", "."}));
    EXPECT_EQ(du.sizes, (std::vector<std::int64_t>{4096, 0, 4096, 8192}));
    // Only the first tab splits SIZE from NAME, so "name\twith tab" keeps its second tab.
    // 9223372036854775807 is INT64_MAX, and it is still accepted.
    constexpr char nul[] = "12\tname\twith tab\0"
                           "9223372036854775807\tbig\0";
    const FileList find = parseFileList("find", std::string_view(nul, sizeof nul - 1), '\0', true);
    EXPECT_EQ(find.names, (std::vector<std::string>{"name\twith tab", "big"}));
    EXPECT_EQ(find.sizes, (std::vector<std::int64_t>{12, INT64_MAX}));
}

TEST(FileList, AMalformedEntryIsNamedByItsNumber)
{
    struct Case {
        std::string text;
        bool withSizes;
        std::string message;
    };
    // A message reads source:number: reason, counting entries from 1. An empty entry still takes a
    // number: in the second case the bad size is entry 3. A trailing slash leaves an empty last
    // part, so "folder/" is refused like "a//b".
    const std::vector<Case> cases{
        {"10\ta\n20 b\n", true, "list:2: not SIZE<TAB>NAME: no tab"},
        {"10\ta\n\n1.5K\tb\n", true, "list:3: SIZE is not a whole number of bytes"},
        {"-1\ta\n", true, "list:1: SIZE is not a whole number of bytes"},
        {"+1\ta\n", true, "list:1: SIZE is not a whole number of bytes"},
        {"\ta\n", true, "list:1: SIZE is not a whole number of bytes"},
        {"99999999999999999999\ta\n", true, "list:1: SIZE is larger than any file can be"},
        {"5\t\n", true, "list:1: no NAME after the tab"},
        {std::string("a\nb\0c\n", 6), false, "list:2: a NUL byte in a name (a NUL-separated list needs --null-input)"},
        {"ok\na/../b\n", false,
         "list:2: a name with an empty, \".\" or \"..\" part after its start has no place on a disc"},
        {"a//b\n", false, "list:1: a name with an empty, \".\" or \"..\" part after its start has no place on a disc"},
        {"a/./b\n", false, "list:1: a name with an empty, \".\" or \"..\" part after its start has no place on a disc"},
        {"folder/\n", false,
         "list:1: a name with an empty, \".\" or \"..\" part after its start has no place on a disc"},
    };
    for (const Case &each : cases) {
        try {
            // Every case is read with newline separators, so a NUL byte has to be refused as part
            // of a name rather than taken as a separator.
            parseFileList("list", each.text, '\n', each.withSizes);
            ADD_FAILURE() << "accepted: " << each.text;
        } catch (const BadList &error) {
            EXPECT_EQ(std::string(error.what()), each.message);
        }
    }
}

TEST(FileList, WhereAListedNamesPathOnTheDiscBegins)
{
    // listedDiscPathAt gives the offset where the path on a disc begins. Leading slashes and "."
    // or ".." parts are skipped, so "./.././/a" gives "a". A name made only of these gives an
    // empty rest, while ".hidden" and "..." are ordinary names.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"a/b", "a/b"}, {"./a/b", "a/b"},    {"/home/a", "home/a"},
        {"//x", "x"},   {"../up/a", "up/a"}, {"./.././/a", "a"},
        {".", ""},      {"..", ""},          {".hidden", ".hidden"},
        {"...", "..."},
    };
    for (const auto &[name, onDisc] : cases)
        EXPECT_EQ(name.substr(listedDiscPathAt(name)), onDisc) << name;
}

TEST(FileList, AListThatCannotBeReadIsNamed)
{
    TemporaryTree tree;
    tree.folder("folder");
    const auto always = [] { return true; };
    // The inner block checks the message and then rethrows, so the outer EXPECT_THROW still sees a
    // BadList. The message joins "cannot read", the path and the system's error text.
    EXPECT_THROW(
        {
            try {
                readFileList(tree.root() + "missing", '\n', false, always);
            } catch (const BadList &error) {
                EXPECT_EQ(std::string(error.what()),
                          "cannot read " + tree.root() + "missing: No such file or directory");
                throw;
            }
        },
        BadList);
    // A path that names a folder is also refused with BadList.
    EXPECT_THROW(readFileList(tree.root() + "folder", '\n', false, always), BadList);
    std::ofstream(tree.root() + "list") << "4\tx\n";
    // A list that was read keeps its path as source. With sizes on, "4\tx\n" gives the single name
    // "x".
    const FileList list = readFileList(tree.root() + "list", '\n', true, always);
    EXPECT_EQ(list.source, tree.root() + "list");
    EXPECT_EQ(list.names, std::vector<std::string>{"x"});
}

} // namespace
