// The image model against the real makers: named trees that pin each rule, random trees of
// every shape the issue names, and the least bytes that the planner's bounds rely on.
#include "fill/image/IsoImageSize.h"
#include "tests/fill/image/ImageMakers.h"
#include "tests/platform/TemporaryTree.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sys/stat.h>

namespace {

constexpr std::int64_t sector = 2048;

// The model may come out above a real image by what it cannot know of the makers' choices
// (their name mangling and the order of records in a folder): a few sectors per folder.
std::int64_t tolerance(int folders)
{
    // For example, 3 folders give (8 + 12) * 2048 = 40960 bytes of slack.
    return (8 + 4 * static_cast<std::int64_t>(folders)) * sector;
}

// A tree written to disk and the same files as the model sees them.
class ImageTree {
public:
    void file(const std::string &path, std::int64_t size)
    {
        // Parent folders are made on disk before the file, and the file before add, because add
        // reads the file's size and inode with lstat.
        folders(path);
        tree_.file(path, size);
        add(path);
    }
    void link(const std::string &path, const std::string &target)
    {
        folders(path);
        tree_.link(path, target);
        add(path, target);
    }
    void hardLink(const std::string &path, const std::string &existing)
    {
        folders(path);
        // The global ::link makes a POSIX hard link; the member link makes a symbolic link. Both
        // paths are relative to the tree's root, and existing must already have been added.
        ASSERT_EQ(::link((tree_.root() + existing).c_str(), (tree_.root() + path).c_str()), 0) << path;
        add(path);
    }

    std::vector<ImageEntry> entries() const
    {
        std::vector<ImageEntry> entries;
        for (const Added &added : added_)
            entries.push_back({added.path, added.size, added.target, added.key});
        return entries;
    }
    ImageSize model() const { return isoImageSize(entries()); }
    MadeSizes made() const
    {
        std::vector<ListedFile> files;
        for (const Added &added : added_)
            files.push_back({added.path, tree_.root() + added.path});
        // Level 3 is asked of xorriso only when some file is larger than 0xFFFFFFFF bytes. A file
        // of exactly 0xFFFFFFFF bytes, as in the "four" case, does not trigger it.
        const bool level3 =
            std::any_of(added_.begin(), added_.end(), [](const Added &added) { return added.size > 0xFFFFFFFFLL; });
        // The list is written beside the tree rather than inside it, so genisoimageFolderSize on
        // the root does not image the list as well. For example, a root of /tmp/abc/ gives
        // /tmp/abc/../abc.list.
        return makersPrintSize(files, tree_.root() + "../" + listName(), level3);
    }
    // The + 1 counts the root folder, which folders_ never holds.
    int folderCount() const { return static_cast<int>(folders_.size()) + 1; }
    bool hasNameGenisoimageMayStopAt() const
    {
        const auto stops = [](const std::string &path) {
            std::size_t start = 0;
            // Each component between slashes is checked, the last one up to npos included. For
            // example, "a/b" checks "a", then "b".
            for (std::size_t slash = path.find('/');; slash = path.find('/', start)) {
                if (beyondGenisoimageNames(path.substr(start, slash - start)))
                    return true;
                if (slash == std::string::npos)
                    return false;
                start = slash + 1;
            }
        };
        return std::any_of(added_.begin(), added_.end(), [&](const Added &added) { return stops(added.path); });
    }
    std::size_t fileCount() const { return added_.size(); }
    bool has(const std::string &path) const { return exists_.count(path) != 0; }
    const std::string &root() const { return tree_.root(); }

private:
    struct Added {
        std::string path;
        std::int64_t size;
        std::string target;
        std::uint64_t key;
    };

    void folders(const std::string &path)
    {
        for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
            const std::string folder = path.substr(0, slash);
            // insert().second is true only the first time a prefix is seen, so each folder is made
            // once. Shorter prefixes come first, so parents exist before their children.
            if (folders_.insert(folder).second)
                tree_.folder(folder);
        }
    }
    // Hard links share their inode number as the key of their data.
    void add(const std::string &path, const std::string &target = {})
    {
        struct stat status {};
        // lstat gives a symbolic link its own inode rather than its target's. A hard link gives
        // the inode it shares with its original.
        lstat((tree_.root() + path).c_str(), &status);
        // Symbolic links are sized 0, and their target is carried instead. The inode becomes the
        // data key, so entries that share data share a key.
        added_.push_back({path, target.empty() ? status.st_size : 0, target, status.st_ino});
        exists_.insert(path);
    }
    std::string listName() const
    {
        std::string root = tree_.root();
        root.pop_back();
        return root.substr(root.rfind('/') + 1) + ".list";
    }

    TemporaryTree tree_;
    std::set<std::string> folders_;
    std::set<std::string> exists_;
    std::deque<Added> added_;
};

void expectModelCovers(const ImageTree &tree, const std::string &name)
{
    const ImageSize model = tree.model();
    const MadeSizes made = tree.made();
    // Any xorriso failure ends the case here, since a model cannot be compared with no image.
    ASSERT_TRUE(made.errors.empty()) << name << ": " << made.errors;
    ASSERT_TRUE(made.xorriso) << name;
    EXPECT_GE(model.xorriso, *made.xorriso) << name << ": below xorriso's image";
    // The model may be above xorriso's image but never below it, and at most tolerance(folders)
    // above it.
    EXPECT_LE(model.xorriso - *made.xorriso, tolerance(tree.folderCount())) << name << ": above xorriso's image";
    std::optional<std::int64_t> genisoimage = made.genisoimage;
    // When the model says genisoimage takes this tree only as a folder, the list run must have
    // failed. The model is then compared with genisoimage run on the root folder itself.
    if (model.genisoimageFromFolderOnly) {
        // It refuses folders 8 levels deep in a graft-point list, and moves them from a folder.
        EXPECT_FALSE(made.genisoimage) << name << ": genisoimage took a graft-point list 8 levels deep";
        genisoimage = genisoimageFolderSize(tree.root());
    }
    if (!genisoimage) {
        // Counted where it may build it: it stops at some names beyond the BMP or UTF-8 alone.
        EXPECT_TRUE(!model.genisoimage || tree.hasNameGenisoimageMayStopAt())
            << name << ": the model counts an image genisoimage refuses";
        return;
    }
    ASSERT_TRUE(model.genisoimage) << name << ": the model says genisoimage refuses it";
    EXPECT_GE(*model.genisoimage, *genisoimage) << name << ": below genisoimage's image";
    EXPECT_LE(*model.genisoimage - *genisoimage, tolerance(tree.folderCount()))
        << name << ": above genisoimage's image";
}

std::string repeated(char c, std::size_t count)
{
    return std::string(count, c);
}

struct NamedTree {
    const char *name;
    std::function<void(ImageTree &)> build;
};

const std::vector<NamedTree> namedTrees = {
    {"one small file", [](ImageTree &t) { t.file("a.txt", 3); }},
    {"empty file and a file of one sector",
     [](ImageTree &t) {
         t.file("empty", 0);
         t.file("one", sector);
         t.file("two", sector + 1);
     }},
    {"names of every length up to 255 bytes",
     [](ImageTree &t) {
         for (const std::size_t length : {1u, 8u, 12u, 60u, 82u, 85u, 100u, 115u, 116u, 146u, 151u, 200u, 255u})
             t.file("n/" + repeated('k', length), 10);
     }},
    {"folders with long names",
     [](ImageTree &t) {
         for (const std::size_t length : {9u, 100u, 150u, 255u})
             t.file(repeated('d', length) + "/f", 1);
     }},
    {"links, short and long targets",
     [](ImageTree &t) {
         t.file("target", 5000);
         t.link("near", "target");
         // This target is absolute and dangling. The model sees only the target string, since the
         // link's own size is taken as 0.
         t.link("far", "/usr/share/" + repeated('x', 120) + "/../y/./z");
         t.link(repeated('l', 150), repeated('t', 200));
     }},
    {"names that collide once mapped",
     [](ImageTree &t) {
         for (const char *name : {"a.txt", "A.TXT", "a.TxT", "abcdefghij1.txt", "abcdefghij2.txt", "x.tar.gz",
                                  "x.tar.bz", "dir.with.dots", "dir_with_dots"})
             t.file(std::string("c/") + name, 1);
     }},
    {"names beyond ASCII",
     [](ImageTree &t) {
         for (const char *name : {"é.mp3", "日本語のファイル名.txt", "Ünïcödé folder/ß",
                                  "Жж/"
                                  "\xe6\x97\xa5"})
             t.file(name, 100);
     }},
    {"folders nine levels deep",
     [](ImageTree &t) {
         t.file("1/2/3/4/5/6/7/f", 1);
         t.file("1/2/3/4/5/6/7/8/f", 1);
         t.file("1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/f", 1);
     }},
    {"a deep path of long names, as source trees have, beside a large file",
     [](ImageTree &t) {
         t.file("plan/arm/xml_doc_xml_client_plan_cli_doc_cache/detail/arm_render_arm_util_render_x86_detail_xml_log/"
                "internal/client/posix/yaml/w.c",
                3);
         t.file("pad", 52000000);
     }},
    {"Joliet paths either side of 240 bytes",
     [](ImageTree &t) {
         for (const std::size_t length : {53u, 54u, 55u})
             t.file(repeated('a', 64) + "/" + repeated('b', length) + "/f", 1);
     }},
    {"folders 20 deep of names of 40 to 90 bytes, two of them alike",
     [](ImageTree &t) {
         const auto name = [](int level) {
             // Levels five apart share a letter. The length is 40 + level * 17 % 51, so level 7
             // gives 57 'c's and level 2 gives 74 'c's.
             return repeated(static_cast<char>('a' + level % 5), 40 + static_cast<std::size_t>(level * 17 % 51));
         };
         std::string path;
         for (int level = 0; level < 20; ++level) {
             path += name(level) + "/";
             t.file(path + "file " + std::to_string(level) + ".c", 100 * level);
         }
         // Another folder named as the first one genisoimage moves.
         t.file("other/1/2/3/4/5/6/" + name(7) + "/g.h", 10);
     }},
    {"names beyond the BMP or not UTF-8, alone in their folders or told apart before",
     [](ImageTree &t) {
         const std::string emoji = "\xf0\x9f\x98\x80";
         std::string many;
         // many is 40 copies of the 4-byte sequence, 160 bytes, so many + many.substr(0, 80) is
         // 240 bytes.
         for (int at = 0; at < 40; ++at)
             many += emoji;
         const std::vector<std::string> lone{emoji,     many + ".txt",         many + many.substr(0, 80),
                                             "caf\xe9", repeated('\xe9', 100), "\xe6\x97\xa5" + emoji + "x.flac"};
         for (std::size_t at = 0; at < lone.size(); ++at)
             t.file("lone " + std::to_string(at) + "/" + lone[at], 1000);
         // These names share this folder, and each differs from the others at its first byte.
         for (const std::string &name : {"a" + emoji, "b" + emoji, std::string("d"), std::string("caf\xe9.txt")})
             t.file("apart/" + name, 10);
     }},
    {"hard links store their data once",
     [](ImageTree &t) {
         t.file("data", 100000);
         t.hardLink("again", "data");
         t.hardLink("sub/and again", "data");
     }},
    {"files of 4 GiB and beyond, in several extents",
     [](ImageTree &t) {
         // Exactly 0xFFFFFFFF bytes still fits one extent and turns on no level 3. The 5 GiB and 9
         // GiB files need more than one extent.
         t.file("four", 0xFFFFFFFFLL);
         t.file("five", 5LL << 30);
         t.file("nine", 9LL << 30);
     }},
    {"a folder of 500 files",
     [](ImageTree &t) {
         for (int at = 0; at < 500; ++at)
             t.file("many/track " + std::to_string(at) + ".flac", 1000 + at);
     }},
};

class NamedImageTree : public testing::TestWithParam<NamedTree> {};

TEST_P(NamedImageTree, ModelIsNeverBelowEitherMakerAndWithinTolerance)
{
    ImageTree tree;
    GetParam().build(tree);
    expectModelCovers(tree, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Rules, NamedImageTree, testing::ValuesIn(namedTrees),
                         [](const testing::TestParamInfo<NamedTree> &tree) {
                             // Only letters and digits are kept, so the test name is a valid
                             // identifier. For example, "one small file" becomes "onesmallfile".
                             std::string name;
                             for (const char c : std::string(tree.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

// Short and 200-byte names, text beyond ASCII, 1 to 500 files a folder, folders 1 to 8 deep,
// sparse files up to 5 GiB, symbolic and hard links.
void randomTree(ImageTree &tree, std::uint32_t seed)
{
    std::mt19937 random(seed);
    // All the helpers draw from the one generator, so the order of the draws below fixes the tree
    // for each seed.
    const auto chance = [&](double p) { return std::uniform_real_distribution<>(0, 1)(random) < p; };
    const auto pick = [&](int least, int most) { return std::uniform_int_distribution<>(least, most)(random); };
    // Precondition: list is not empty.
    const auto element = [&](const auto &list) {
        return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
    };
    std::vector<std::string> letters = {"é", "ß", "Ж", "日"};
    for (const char c : std::string("abcdefghijklmnopqrstuvwxyzABCXYZ0123456789_- ."))
        letters.emplace_back(1, c);
    // Whether names may be long is drawn once per tree, so a tree is either all short names or a
    // mix.
    const bool longNames = chance(0.5);
    const auto name = [&] {
        // Lengths are in bytes. A multi-byte letter that would pass the length ends the name
        // early, so a name never passes its drawn length. Only the suffix added afterwards can
        // make it longer, by up to 7 bytes.
        const int length = longNames && chance(0.3) ? 200 : pick(1, longNames ? 60 : 12);
        std::string text;
        while (static_cast<int>(text.size()) < length) {
            const std::string letter = element(letters);
            if (static_cast<int>(text.size() + letter.size()) > length)
                break;
            text += letter;
        }
        // An empty name, ".", or ".." cannot name a file, so any of them becomes "x".
        if (text.empty() || text == "." || text == "..")
            text = "x";
        return text + (chance(0.5) ? element(std::vector<std::string>{".flac", ".jpg", ".tar.gz", ".txt"}) : "");
    };
    // Folders are held as prefixes ending in '/', and "" is the root. A depth of d gives a chain
    // of d - 1 nested folders.
    std::vector<std::string> folders{""};
    const int depth = pick(1, 8);
    for (int level = 1; level < depth; ++level)
        folders.push_back(folders.back() + name() + "/");
    for (int extra = pick(0, 4); extra > 0; --extra)
        folders.push_back(element(folders) + name() + "/");
    std::vector<std::string> files;
    // Post-decrement gives at most one 5 GiB file per tree, and only to the first plain file made.
    int large = chance(0.3) ? 1 : 0;
    for (const std::string &folder : folders) {
        const int count = chance(0.2) ? pick(100, 500) : pick(1, 30);
        for (int at = 0; at < count; ++at) {
            const std::string path = folder + name();
            // A path already added, or one that names a folder, is skipped rather than drawn
            // again.
            if (tree.has(path) || std::find(folders.begin(), folders.end(), path + "/") != folders.end())
                continue;
            if (!files.empty() && chance(0.04)) {
                // A symbolic link is made only once some file exists. Its target is either a
                // relative name that likely dangles, or a file's root-relative path, read from the
                // link's own folder.
                tree.link(path, chance(0.5) ? "../" + name() : element(files));
            } else if (!files.empty() && chance(0.03)) {
                tree.hardLink(path, element(files));
            } else {
                const std::int64_t size =
                    large-- > 0 ? 5LL << 30
                                : element(std::vector<std::int64_t>{0, 1, 2047, 2048, 2049, 300000, 4000000});
                tree.file(path, size);
                files.push_back(path);
            }
        }
    }
    // Drawn after the rest, which stays as it was: a chain of folders 9 to 14 deep of names of
    // 40 to 90 bytes, as source trees have, and names beyond the BMP or UTF-8 alone in a folder.
    if (chance(0.5)) {
        // Drawn after the rest, so the earlier draws, and the tree they make, stay the same for
        // each seed.
        std::string path = element(folders);
        for (int level = pick(9, 14); level > 0; --level) {
            // The level number makes each folder's name in the chain differ even when the drawn
            // lengths match.
            path += repeated('d', static_cast<std::size_t>(pick(40, 90))) + std::to_string(level) + "/";
            for (int count = pick(0, 3); count > 0; --count)
                tree.file(path + name(), element(std::vector<std::int64_t>{0, 2049, 300000}));
        }
        tree.file(path + "last", 1);
    }
    const std::vector<std::string> alone{"\xf0\x9f\x8e\xb5", "\xf0\x9f\x98\x80 x.jpg", "caf\xe9.txt", "\xe9\xe8"};
    for (int count = chance(0.5) ? pick(1, 3) : 0; count > 0; --count) {
        // Each "alone N" folder gets one odd name. has() skips a draw that repeats a folder and
        // name already added.
        const std::string path = element(folders) + "alone " + std::to_string(count) + "/" + element(alone);
        if (!tree.has(path))
            tree.file(path, 100);
    }
}

TEST(RandomImageTree, ModelIsNeverBelowEitherMakerAndWithinTolerance)
{
    int deep = 0;
    int oddNames = 0;
    // Six fixed seeds make every run build the same trees.
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        ImageTree tree;
        randomTree(tree, seed);
        expectModelCovers(tree,
                          "random tree " + std::to_string(seed) + " of " + std::to_string(tree.fileCount()) + " files");
        deep += tree.model().genisoimageFromFolderOnly ? 1 : 0;
        oddNames += tree.hasNameGenisoimageMayStopAt() ? 1 : 0;
    }
    // The seeds cover the shapes genisoimage takes only from a folder, and names it may stop at.
    EXPECT_GT(deep, 0);
    EXPECT_GT(oddNames, 0);
}

// The planner's bounds on the disc count rest on this: whatever subset of files a disc holds,
// the least overhead and the files' least bytes never exceed the model's size.
TEST(LeastImageBytes, NeverExceedTheSizeOfAnySubset)
{
    ImageTree tree;
    randomTree(tree, 7);
    const std::vector<ImageEntry> all = tree.entries();
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        std::vector<ImageEntry> subset;
        // insert().second is true only the first time a data key is seen, so data shared by hard
        // links counts once towards the least bytes.
        std::set<std::uint64_t> counted;
        std::int64_t least = isoLeastOverhead();
        const double share = std::uniform_real_distribution<>(0, 1)(random);
        for (const ImageEntry &entry : all) {
            // Each entry is kept with probability share, drawn per round, so subsets run from
            // nearly empty to nearly every file.
            if (std::uniform_real_distribution<>(0, 1)(random) >= share)
                continue;
            subset.push_back(entry);
            least += isoEntryLeastBytes(entry, counted.insert(entry.dataKey).second);
        }
        // The least bytes must never pass the model's full size for the same subset, whatever the
        // subset.
        EXPECT_LE(least, isoImageSize(subset).bytes()) << subset.size() << " of " << all.size() << " files";
    }
}

} // namespace
