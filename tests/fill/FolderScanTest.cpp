// zepu-fill's scan on small temporary trees: order, links, unreadable folders, depth, units
// and names that are not text.
#include "fill/FolderScan.h"
#include "tests/platform/TemporaryTree.h"
#include "tests/platform/WithoutRootsRights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

struct Scanned {
    // The catalogue, and each warning line handed to the callback, in the order they came.
    Catalogue catalogue;
    std::vector<std::string> warnings;
};

Scanned scan(const std::vector<std::string> &paths, ScanRules rules = {})
{
    Scanned result;
    // No file lists, and warnings are gathered instead of printed so tests can compare them.
    result.catalogue = scanFiles(paths, {}, rules, [&](const std::string &line) { result.warnings.push_back(line); });
    return result;
}

std::vector<std::pair<std::string, std::int64_t>> filesOf(const Catalogue &catalogue, const std::string &root)
{
    // substr(root.size()) cuts the tree's root off each path, so this helper suits only files read
    // below root.
    std::vector<std::pair<std::string, std::int64_t>> files;
    for (const ScannedFile &file : catalogue.files)
        files.emplace_back(catalogue.path(file).substr(root.size()), file.size);
    return files;
}

// Each unit as its path (below the root) and its files' paths.
std::vector<std::pair<std::string, std::vector<std::string>>> unitsOf(const Catalogue &catalogue,
                                                                      const std::string &root)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> units;
    for (const Unit &unit : catalogue.units) {
        std::vector<std::string> files;
        // A unit is a run of fileCount consecutive files starting at firstFile, so files must sit
        // in the catalogue grouped by unit.
        for (int file = unit.firstFile; file < unit.firstFile + unit.fileCount; ++file)
            files.emplace_back(catalogue.path(catalogue.files[std::size_t(file)]).substr(root.size()));
        const std::string path = catalogue.unitPath(unit);
        // A unit's path can be no longer than root, for example the unit for the given folder
        // itself. In that case min makes the result empty instead of letting substr throw.
        units.emplace_back(path.substr(std::min(path.size(), root.size())), files);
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
    // Names sort by byte, so "B" comes before "a". Inside b, ".hidden" sorts before "z" and is
    // read in full before z is met, depth first.
    EXPECT_EQ(filesOf(scanned.catalogue, tree.root()),
              (std::vector<std::pair<std::string, std::int64_t>>{
                  {"B", 7}, {"a", 0}, {"b/.hidden/inside", 4}, {"b/z", 3}, {"c", std::int64_t(5) << 30}}));
    EXPECT_EQ(scanned.catalogue.units.size(), 5u); // every file its own unit
    // readablePaths counts given paths that could be read; here that is the one root.
    EXPECT_EQ(scanned.catalogue.readablePaths, 1);
    EXPECT_TRUE(scanned.warnings.empty());
}

// An entry as the disc will hold it: path below the tree's root, bytes of data, link target.
struct Stored {
    std::string path;
    std::int64_t size = 0;
    std::string link;
    bool operator==(const Stored &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Stored &stored)
{
    return out << '{' << stored.path << ", " << stored.size << (stored.link.empty() ? "" : " -> " + stored.link) << '}';
}

std::vector<Stored> storedOf(const Catalogue &catalogue, const std::string &root)
{
    std::vector<Stored> stored;
    for (const ScannedFile &file : catalogue.files) {
        const std::string path = catalogue.path(file);
        // linkTarget is empty for anything but a symbolic link, so Stored prints a target only for
        // links. min guards paths shorter than root, as in unitsOf.
        stored.push_back({path.substr(std::min(root.size(), path.size())), file.size, std::string(file.linkTarget())});
    }
    return stored;
}

const ScannedFile &fileAt(const Catalogue &catalogue, const std::string &path)
{
    // A linear search by full path. It throws out_of_range so that a file never scanned fails the
    // test with its path, instead of dereferencing end().
    const auto found = std::find_if(catalogue.files.begin(), catalogue.files.end(),
                                    [&](const ScannedFile &file) { return catalogue.path(file) == path; });
    if (found == catalogue.files.end())
        throw std::out_of_range(path + " not scanned");
    return *found;
}

// A tree with every kind of link: to a file, to a folder outside, to the folder itself, to
// nothing; and a link to the folder given as a path too.
struct LinkedTree {
    TemporaryTree tree;
    LinkedTree()
    {
        // top holds one link of each kind, and given is a link to top itself, passed as a path by
        // the tests.
        tree.folder("top");
        tree.file("top/real", 10);
        tree.link("top/to-file", "real");
        tree.link("top/dangling", "nothing-there");
        tree.folder("elsewhere");
        tree.file("elsewhere/far", 20);
        tree.link("top/to-folder", "../elsewhere");
        // A link to its own folder: followed, it would lead back into top without end.
        tree.link("top/loop", ".");
        tree.link("given", "top");
    }
};

TEST(FolderScan, SymbolicLinksAreKeptAsLinksOfNoSize)
{
    const LinkedTree linked;
    const std::string root = linked.tree.root();
    // Without following, each link is stored with size 0 and its target text, sorted among top's
    // entries by name. elsewhere is never entered, so far does not appear.
    const Scanned scanned = scan({root + "top", root + "given"});
    EXPECT_EQ(storedOf(scanned.catalogue, root), (std::vector<Stored>{{"top/dangling", 0, "nothing-there"},
                                                                      {"top/loop", 0, "."},
                                                                      {"top/real", 10, ""},
                                                                      {"top/to-file", 0, "real"},
                                                                      {"top/to-folder", 0, "../elsewhere"}}));
    // The given link names the folder read already: nothing more, and nothing wrong.
    EXPECT_EQ(scanned.catalogue.readablePaths, 2);
    EXPECT_EQ(scanned.catalogue.passedOver, 0);
    EXPECT_TRUE(scanned.warnings.empty());
    const ScannedFile &link = fileAt(scanned.catalogue, root + "top/to-file");
    EXPECT_EQ(link.dataKey, 0u); // the link itself, which shares no data with what it names
    EXPECT_NE(fileAt(scanned.catalogue, root + "top/real").dataKey, 0u);
    EXPECT_EQ(scanned.catalogue.discPath(link), "top/to-file"); // under its folder's name, one of several
}

TEST(FolderScan, FollowingLinksCountsWhatTheyNameEntersFoldersAndEndsLoops)
{
    const LinkedTree linked;
    const std::string root = linked.tree.root();
    ScanRules rules;
    rules.followLinks = true;
    // Both top and given are passed; given resolves to top, which is already read.
    const Scanned scanned = scan({root + "top", root + "given"}, rules);
    // The loop and the given link lead to the folder read already. The dangling link has
    // nothing to put on a disc (the image makers' -f stop at it): passed over, as du -L does.
    EXPECT_EQ(storedOf(scanned.catalogue, root),
              (std::vector<Stored>{{"top/real", 10, ""}, {"top/to-file", 10, ""}, {"top/to-folder/far", 20, ""}}));
    // The dangling link's failed read is the only warning and the only entry passed over. The loop
    // adds no files.
    EXPECT_EQ(scanned.warnings,
              std::vector<std::string>{"cannot read " + root + "top/dangling: No such file or directory"});
    EXPECT_EQ(scanned.catalogue.passedOver, 1);
    const ScannedFile &real = fileAt(scanned.catalogue, root + "top/real");
    const ScannedFile &link = fileAt(scanned.catalogue, root + "top/to-file");
    EXPECT_EQ(real.dataKey, 1u);           // the first name's number
    EXPECT_EQ(link.dataKey, real.dataKey); // one file, two names
    // A file reached through to-folder keeps the link's name on the disc, not elsewhere's name.
    EXPECT_EQ(scanned.catalogue.discPath(fileAt(scanned.catalogue, root + "top/to-folder/far")), "top/to-folder/far");
}

TEST(FolderScan, ALinkGivenAsAPathIsReadAsTheFolderItNamesAndIsOtherwiseALink)
{
    const LinkedTree linked;
    const std::string root = linked.tree.root();
    linked.tree.link("given-file", "top/real");
    // A link to a folder, given as a path, is read as that folder under the link's own name, so
    // entries show as given/…. The links inside it stay links. A link to a file, given as a path,
    // stays a link of no size.
    const Scanned scanned = scan({root + "given", root + "given-file"});
    EXPECT_EQ(storedOf(scanned.catalogue, root), (std::vector<Stored>{{"given/dangling", 0, "nothing-there"},
                                                                      {"given/loop", 0, "."},
                                                                      {"given/real", 10, ""},
                                                                      {"given/to-file", 0, "real"},
                                                                      {"given/to-folder", 0, "../elsewhere"},
                                                                      {"given-file", 0, "top/real"}}));
    ScanRules rules;
    rules.followLinks = true;
    // With followLinks, the same given link is read as the file it names: 10 bytes, under the
    // link's name.
    EXPECT_EQ(storedOf(scan({root + "given-file"}, rules).catalogue, root),
              (std::vector<Stored>{{"given-file", 10, ""}}));
}

TEST(FolderScan, EachFileOnceWhateverTheOrderOfOverlappingPaths)
{
    TemporaryTree tree;
    tree.folder("ux");
    tree.folder("ux/A");
    tree.file("ux/A/big", 500);
    tree.file("ux/b", 100);
    // ux holds A/big and b; each case gives ux, parts of it, or other spellings of them, in some
    // order.
    const std::string ux = tree.root() + "ux";
    struct Case {
        std::vector<std::string> paths;
        std::vector<std::pair<std::string, std::string>> stored; // path and path on the disc
    };
    // Several folders each go under their own names.
    const std::vector<Case> cases{
        {{ux, ux + "/A"}, {{"ux/A/big", "ux/A/big"}, {"ux/b", "ux/b"}}},
        {{ux + "/A", ux}, {{"ux/A/big", "A/big"}, {"ux/b", "ux/b"}}},
        {{ux + "/A/big", ux, ux + "/b"}, {{"ux/A/big", "big"}, {"ux/b", "ux/b"}}},
        {{ux, ux + "/A/big", ux + "/", tree.root() + "ux/../ux/A"}, {{"ux/A/big", "ux/A/big"}, {"ux/b", "ux/b"}}},
        {{ux + "/b", ux + "/./b"}, {{"ux/b", "b"}}},
        {{ux + "/A"}, {{"ux/A/big", "big"}}},
    };
    // For {ux/A, ux}, A comes first, and big goes on the disc as A/big; ux then adds only b, as
    // ux/b. For {ux/b, ux/./b}, both spellings name one file, which is read once and goes under
    // its own name b.
    for (const Case &each : cases) {
        const Scanned scanned = scan(each.paths);
        std::vector<std::pair<std::string, std::string>> stored;
        for (const ScannedFile &file : scanned.catalogue.files)
            stored.emplace_back(scanned.catalogue.path(file).substr(tree.root().size()),
                                scanned.catalogue.discPath(file));
        EXPECT_EQ(stored, each.stored) << each.paths.front() << " first, of " << each.paths.size();
        // Every given path counts as readable, even when all of its files came in through an
        // earlier one.
        EXPECT_EQ(scanned.catalogue.readablePaths, static_cast<int>(each.paths.size()));
        EXPECT_TRUE(scanned.warnings.empty());
    }
}

TEST(FolderScan, AFolderMountedTwiceIsReadOnce)
{
    TemporaryTree tree;
    // data/mounted is an empty folder that will show data again once data is bound onto it.
    tree.folder("data");
    tree.file("data/file", 9);
    tree.folder("data/mounted");
    const std::string root = tree.root();
    // In a mount namespace of its own, which ends with the child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // First it tries a new user namespace together with a mount namespace, which works without
        // root, then a mount namespace alone. If both fail, exit code 77 tells the parent to skip.
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 && unshare(CLONE_NEWNS) != 0)
            _exit(77);
        // Mounts are made private so the bind stays inside this namespace. Then data is bound onto
        // its own subfolder, mounted.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount((root + "data").c_str(), (root + "data/mounted").c_str(), nullptr, MS_BIND, nullptr) != 0)
            _exit(77);
        const Scanned scanned = scan({root + "data"});
        // The child reports by exit status: 0 when data/file is the only file scanned, so the
        // folder was not read a second time through the mount. _exit ends the child at once, so it
        // never returns into the test framework.
        _exit(storedOf(scanned.catalogue, root) == std::vector<Stored>{{"data/file", 9, ""}} ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 77 is the child's own sign that no mount namespace could be set up; any other status is the
    // scan's result.
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace to bind a folder in";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the folder mounted inside itself must be read once";
}

TEST(FolderScan, HardLinksShareTheirDataWithinAUnitAndCountWholeElsewhere)
{
    TemporaryTree tree;
    const std::string root = tree.root();
    tree.folder("album");
    tree.file("album/a", 3000);
    ASSERT_EQ(link((root + "album/a").c_str(), (root + "album/b").c_str()), 0);
    tree.folder("other");
    ASSERT_EQ(link((root + "album/a").c_str(), (root + "other/c").c_str()), 0);
    tree.file("other/d", 5);

    // With {no depth limit, -g 1}, album is one unit. album/b therefore shares a's data and counts
    // 0, while other/c, in another unit, counts the whole 3000 again.
    const Scanned together = scan({root}, {std::nullopt, 1});
    EXPECT_EQ(
        storedOf(together.catalogue, root),
        (std::vector<Stored>{{"album/a", 3000, ""}, {"album/b", 0, ""}, {"other/c", 3000, ""}, {"other/d", 5, ""}}));
    EXPECT_EQ(fileAt(together.catalogue, root + "album/a").dataKey, 1u); // the first name's number
    EXPECT_EQ(fileAt(together.catalogue, root + "album/b").dataKey,
              fileAt(together.catalogue, root + "album/a").dataKey);
    EXPECT_EQ(fileAt(together.catalogue, root + "other/c").dataKey,
              fileAt(together.catalogue, root + "album/a").dataKey);
    // A different file gets a different key even though it lies in the same folder as c.
    EXPECT_NE(fileAt(together.catalogue, root + "other/d").dataKey,
              fileAt(together.catalogue, root + "album/a").dataKey);
    // Files on their own may go on different discs: each name brings the data.
    EXPECT_EQ(
        storedOf(scan({root}).catalogue, root),
        (std::vector<Stored>{{"album/a", 3000, ""}, {"album/b", 3000, ""}, {"other/c", 3000, ""}, {"other/d", 5, ""}}));
}

TEST(FolderScan, PathsThatCannotBeReadAreReportedAndGivenFilesCount)
{
    TemporaryTree tree;
    tree.file("single", 5);
    // The missing path gets a warning and is counted as passed over. The given plain file is read
    // and counts as a readable path.
    const Scanned scanned = scan({tree.root() + "missing", tree.root() + "single"});
    EXPECT_EQ(filesOf(scanned.catalogue, tree.root()),
              (std::vector<std::pair<std::string, std::int64_t>>{{"single", 5}}));
    EXPECT_EQ(scanned.catalogue.readablePaths, 1);
    EXPECT_EQ(scanned.catalogue.passedOver, 1);
    EXPECT_EQ(scanned.warnings,
              std::vector<std::string>{"cannot read " + tree.root() + "missing: No such file or directory"});
}

TEST(FolderScan, UnreadableFoldersArePassedOverWithAWarningAndCountedPastAFew)
{
    TemporaryTree tree;
    // The root itself must stay searchable once root's rights are dropped.
    ASSERT_EQ(chmod(tree.root().c_str(), 0755), 0);
    tree.file("top", 3);
    tree.folder("locked");
    tree.file("locked/inside", 11);
    tree.folder("listable");
    tree.file("listable/inside", 13);
    tree.folder("open");
    tree.file("open/inside", 5);
    tree.folder("many");
    for (int index = 0; index < 7; ++index)
        tree.folder("many/" + std::to_string(index));
    ASSERT_EQ(chmod((tree.root() + "locked").c_str(), 0), 0);
    ASSERT_EQ(chmod((tree.root() + "listable").c_str(), 0444), 0); // read, but no search
    for (int index = 0; index < 7; ++index)
        ASSERT_EQ(chmod((tree.root() + "many/" + std::to_string(index)).c_str(), 0), 0);

    // Root could read the locked folders anyway, so the checks run without root's rights. An empty
    // result means that could not be arranged, and the test is skipped.
    const auto asExpected = checkWithoutRootsRights([&] {
        const Scanned scanned =
            scan({tree.root() + "listable", tree.root() + "locked", tree.root() + "open", tree.root() + "top"});
        const Scanned many = scan({tree.root() + "many"});
        const Scanned lockedOnly = scan({tree.root() + "locked"});
        const std::string denied = ": Permission denied";
        // listable can be read but not searched, so it yields no file and is reported like locked.
        // readablePaths is 2, for open and top.
        return filesOf(scanned.catalogue, tree.root()) ==
                   std::vector<std::pair<std::string, std::int64_t>>{{"open/inside", 5}, {"top", 3}} &&
               scanned.warnings == std::vector<std::string>{"cannot read folder " + tree.root() + "listable" + denied,
                                                            "cannot read folder " + tree.root() + "locked" + denied} &&
               scanned.catalogue.passedOver == 2 && scanned.catalogue.readablePaths == 2 && many.warnings.size() == 6 &&
               many.warnings.back() == "and 2 more folders or files that could not be read" &&
               many.catalogue.passedOver == 7 && many.catalogue.readablePaths == 1 &&
               lockedOnly.catalogue.readablePaths == 0 && lockedOnly.catalogue.files.empty();
    });
    if (!asExpected)
        GTEST_SKIP() << "no user namespace to drop root's rights in";
    EXPECT_TRUE(*asExpected) << "each folder that cannot be read adds a warning or a count, and nothing else";
}

TEST(FolderScan, FifosSocketsAndDevicesArePassedOverAndCounted)
{
    TemporaryTree tree;
    const std::string root = tree.root();
    tree.file("file", 4);
    ASSERT_EQ(mkfifo((root + "fifo").c_str(), 0644), 0);
    // Binding a Unix socket leaves a socket file at its path, even after its descriptor is closed.
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = root + "socket";
    // sun_path has a fixed size, and the zeroed address supplies the closing NUL; hence the strict
    // less-than.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    close(listening);

    const Scanned scanned = scan({root});
    EXPECT_EQ(storedOf(scanned.catalogue, root), (std::vector<Stored>{{"file", 4, ""}}));
    // The FIFO and the socket are counted as special files, not as passed over, and both go into
    // one summary that names the first one met.
    EXPECT_EQ(scanned.catalogue.specialFiles, 2);
    EXPECT_EQ(scanned.catalogue.passedOver, 0);
    EXPECT_EQ(scanned.warnings, std::vector<std::string>{"passed over 2 FIFOs, sockets or devices, which hold no "
                                                         "data for a disc; the first: " +
                                                         root + "fifo"});
    // A special file given directly as a path gets a singular message that names it.
    const Scanned given = scan({"/dev/null"});
    EXPECT_TRUE(given.catalogue.files.empty());
    EXPECT_EQ(given.warnings, std::vector<std::string>{
                                  "passed over a FIFO, socket or device, which holds no data for a disc: /dev/null"});
}

// The scan asks whether to go on before each step; swapping a folder for a link to one outside
// the tree at each of those steps in turn must never bring in a file from outside.
TEST(FolderScan, AFolderSwappedForALinkAtAnyStepLeadsNowhereOutside)
{
    // The first run counts how many times keepGoing is asked. Later runs then try every step from
    // 1 to that count.
    int steps = 0;
    bool refusedOnce = false;
    // The condition lets the first run in while steps is still 0, before the count is known.
    for (int swapAt = 1; steps == 0 || swapAt <= steps; ++swapAt) {
        TemporaryTree tree;
        const std::string root = tree.root();
        tree.folder("inside");
        tree.file("inside/first", 1);
        tree.folder("inside/sub");
        tree.file("inside/sub/own", 2);
        tree.folder("outside");
        tree.file("outside/secret", 3);
        int asked = 0;
        ScanRules rules;
        rules.keepGoing = [&] {
            // On the chosen call, sub is renamed away and a link to outside takes its name, so
            // whatever the scan does next meets the link.
            if (++asked == swapAt) {
                EXPECT_EQ(std::rename((root + "inside/sub").c_str(), (root + "moved").c_str()), 0);
                EXPECT_EQ(symlink("../outside", (root + "inside/sub").c_str()), 0);
            }
            return true;
        };
        const Scanned scanned = scan({root + "inside"}, rules);
        if (steps == 0)
            steps = asked; // the first run counts the steps; its swap may come early
        for (const ScannedFile &file : scanned.catalogue.files)
            EXPECT_EQ(scanned.catalogue.path(file).find("secret"), std::string::npos) << "swapped at step " << swapAt;
        // Opened without following, the link is no folder.
        const std::string refused = "cannot read folder " + root + "inside/sub: ";
        // Either error text counts, since refusing to follow the link can give either one.
        refusedOnce = refusedOnce || scanned.warnings == std::vector<std::string>{refused + "Not a directory"} ||
                      scanned.warnings == std::vector<std::string>{refused + "Too many levels of symbolic links"};
    }
    EXPECT_TRUE(refusedOnce) << "no step fell between the folder's listing and its opening";
}

TEST(FolderScan, AStopEndsTheScanAtOnce)
{
    TemporaryTree tree;
    for (int index = 0; index < 20; ++index)
        tree.file(std::to_string(index), 1);
    int asked = 0;
    int askedAfterNo = 0;
    ScanRules rules;
    // keepGoing answers yes five times and then no. askedAfterNo also counts that first no: the
    // sixth call finds asked at 5. So a limit of 1 means nothing is asked after the first refusal.
    rules.keepGoing = [&] {
        if (asked >= 5)
            ++askedAfterNo;
        return ++asked <= 5;
    };
    // The root is given twice, so a stop in the first pass must also keep the second pass from
    // starting.
    const Scanned scanned = scan({tree.root(), tree.root()}, rules);
    // Fewer than 20 files shows that the scan stopped partway.
    EXPECT_LT(scanned.catalogue.files.size(), 20u);
    EXPECT_LE(askedAfterNo, 1);
}

TEST(FolderScan, ExcludedFilesAndFoldersAreLeftOutWithEverythingBelowThem)
{
    TemporaryTree tree;
    const std::string root = tree.root();
    tree.folder("music");
    tree.file("music/a.flac", 1);
    tree.file("music/a.tmp", 2);
    tree.folder("music/build");
    tree.file("music/build/x", 3);
    tree.file("music/build.txt", 4);
    tree.folder("music/sub");
    tree.file("music/sub/b.flac", 5);
    tree.folder("music/sub/build");
    tree.file("music/sub/build/y", 6);
    tree.file("loose.tmp", 7);
    struct Case {
        std::vector<std::string> patterns;
        std::vector<std::string> kept; // paths on the disc, the folder's under its name
    };
    // Patterns match below each given folder but never the folder's own name, so "music" drops
    // nothing. They do match a given file's name, so "*.tmp" drops loose.tmp. "/build" is anchored
    // at music and leaves music/sub/build. "build*" drops both build folders and build.txt.
    const std::vector<Case> cases{
        {{},
         {"music/a.flac", "music/a.tmp", "music/build/x", "music/build.txt", "music/sub/b.flac", "music/sub/build/y",
          "loose.tmp"}},
        {{"*.tmp"}, {"music/a.flac", "music/build/x", "music/build.txt", "music/sub/b.flac", "music/sub/build/y"}},
        {{"build/"}, {"music/a.flac", "music/a.tmp", "music/build.txt", "music/sub/b.flac", "loose.tmp"}},
        {{"build*"}, {"music/a.flac", "music/a.tmp", "music/sub/b.flac", "loose.tmp"}},
        {{"/build"},
         {"music/a.flac", "music/a.tmp", "music/build.txt", "music/sub/b.flac", "music/sub/build/y", "loose.tmp"}},
        {{"sub/build"},
         {"music/a.flac", "music/a.tmp", "music/build/x", "music/build.txt", "music/sub/b.flac", "loose.tmp"}},
        {{"**.flac", "/sub"}, {"music/a.tmp", "music/build/x", "music/build.txt", "loose.tmp"}},
        {{"music"},
         {"music/a.flac", "music/a.tmp", "music/build/x", "music/build.txt", "music/sub/b.flac", "music/sub/build/y",
          "loose.tmp"}},
    };
    for (const Case &each : cases) {
        ScanRules rules;
        for (const std::string &pattern : each.patterns)
            rules.excluded.emplace_back(pattern);
        const Scanned scanned = scan({root + "music", root + "loose.tmp"}, rules);
        std::vector<std::string> kept;
        for (const ScannedFile &file : scanned.catalogue.files)
            kept.emplace_back(scanned.catalogue.discPath(file));
        EXPECT_EQ(kept, each.kept) << (each.patterns.empty() ? "" : each.patterns.front());
        EXPECT_TRUE(scanned.warnings.empty());
    }
}

Scanned scanLists(const std::vector<std::string> &paths, const std::vector<FileList> &lists, ScanRules rules = {})
{
    Scanned result;
    // The same as scan, with file lists passed alongside the given paths.
    result.catalogue =
        scanFiles(paths, lists, rules, [&](const std::string &line) { result.warnings.push_back(line); });
    return result;
}

TEST(FolderScan, ListedFilesAreTakenAsTheyAreEachOnceInTheOrderOfATreesScan)
{
    TemporaryTree tree;
    const std::string root = tree.root();
    tree.folder("music");
    tree.folder("music/b");
    tree.file("music/b/2", 20);
    tree.file("music/b/1", 10);
    tree.folder("music/a b");
    tree.file("music/a b/3", 30);
    tree.file("music/loose", 5);
    tree.link("music/link", "loose");
    // The list names b/2 twice, the folder b, a missing path and a link. Each file comes once, in
    // the order a tree scan would read them, not in the list's order.
    const FileList list{"list",
                        {root + "music/b/2", root + "music/a b/3", root + "music/b/1", root + "music/b/2",
                         root + "music/b", root + "music/missing", root + "music/link", root + "music/loose"},
                        {}};
    // No depth limit, and -g 2.
    const Scanned scanned = scanLists({}, {list}, {std::nullopt, 2});
    EXPECT_EQ(storedOf(scanned.catalogue, root), (std::vector<Stored>{{"music/a b/3", 30, ""},
                                                                      {"music/b/1", 10, ""},
                                                                      {"music/b/2", 20, ""},
                                                                      {"music/link", 0, "loose"},
                                                                      {"music/loose", 5, ""}}));
    // A listed absolute path goes on the disc whole, minus its leading slash.
    EXPECT_EQ(scanned.catalogue.discPath(scanned.catalogue.files[0]), root.substr(1) + "music/a b/3");
    // The list's source name stands as the only root.
    EXPECT_EQ(scanned.catalogue.roots, std::vector<std::string>{"list"});
    // -g 2 keeps the folders two levels below the list's top together: here tmp's folder.
    std::vector<int> unitSizes;
    for (const Unit &unit : scanned.catalogue.units)
        unitSizes.push_back(unit.fileCount);
    EXPECT_EQ(unitSizes, (std::vector<int>{5}));
    // Only the missing file counts as passed over. The listed folder is reported in a summary of
    // its own, and the link stays a link.
    EXPECT_EQ(scanned.catalogue.passedOver, 1);
    EXPECT_EQ(scanned.warnings,
              (std::vector<std::string>{
                  "cannot read " + root + "music/missing: No such file or directory",
                  "passed over 1 folder named in --files-from: a list names files (a folder given as a PATH is read "
                  "whole)"}));
}

TEST(FolderScan, ListedFilesAndGivenPathsOverlapping)
{
    TemporaryTree tree;
    const std::string root = tree.root();
    tree.folder("music");
    tree.file("music/x", 1);
    tree.file("music/y", 2);
    const FileList list{"list", {root + "music/y", root + "music/x"}, {}};
    // x is both given as a path and listed. It is read once, through the path, under its own name
    // x. y comes from the list, under its full path without the leading slash.
    const Scanned scanned = scanLists({root + "music/x"}, {list});
    EXPECT_EQ(storedOf(scanned.catalogue, root), (std::vector<Stored>{{"music/x", 1, ""}, {"music/y", 2, ""}}));
    EXPECT_EQ(scanned.catalogue.discPath(scanned.catalogue.files[0]), "x");
    EXPECT_EQ(scanned.catalogue.discPath(scanned.catalogue.files[1]), root.substr(1) + "music/y");
    // When the folder music is given, both files come through it, and the list adds nothing.
    EXPECT_EQ(storedOf(scanLists({root + "music"}, {list}).catalogue, root),
              (std::vector<Stored>{{"music/x", 1, ""}, {"music/y", 2, ""}}));
}

// Camera folders repeat names: under their own names they all go on a disc. What would still
// meet a file before it on a disc, at its path or at a folder above or below it, is not placed
// and named, never kept for an image maker to drop.
TEST(FolderScan, NoTwoFilesTakeOnePathOnADiscAndEachNotPlacedIsNamed)
{
    TemporaryTree tree;
    const std::string root = tree.root();
    for (const char *folder : {"2023", "2024", "other", "other/2023", "x", "x/docs", "y"})
        tree.folder(folder);
    for (const char *file : {"2023/IMG_0001.JPG", "2024/IMG_0001.JPG", "other/2023/IMG_0001.JPG", "x/docs/a", "y/docs"})
        tree.file(file, 10);
    struct Case {
        std::vector<std::string> paths;
        std::vector<FileList> lists;
        std::vector<std::string> onDisc;    // the files placed, by their paths on a disc
        std::vector<std::string> notPlaced; // by the paths they are read at
    };
    // For {2023, other/2023}, both files would go at 2023/IMG_0001.JPG, so the second is not
    // placed. For {x/docs, y/docs}, docs/a from x comes first, and the file y/docs would need the
    // name docs, already a folder, so it is refused.
    const std::vector<Case> cases{
        {{root + "2023", root + "2024"}, {}, {"2023/IMG_0001.JPG", "2024/IMG_0001.JPG"}, {}},
        {{root + "2023", root + "other/2023"}, {}, {"2023/IMG_0001.JPG"}, {"other/2023/IMG_0001.JPG"}},
        {{root + "2023/IMG_0001.JPG", root + "2024/IMG_0001.JPG"}, {}, {"IMG_0001.JPG"}, {"2024/IMG_0001.JPG"}},
        {{root + "x", root + "y"}, {}, {"x/docs/a", "y/docs"}, {}},
        {{root + "x/docs/a", root + "x"}, {}, {"a"}, {}}, // given before, a file is not read again
        // A file where a folder of another goes, and the other way round.
        {{root + "x/docs", root + "y/docs"}, {}, {"docs/a"}, {"y/docs"}},
        {{root + "y/docs", root + "x/docs"}, {}, {"docs"}, {"x/docs/a"}},
        {{},
         {{"list", {root + "2023/IMG_0001.JPG", root + "2024/IMG_0001.JPG"}, {}}},
         {root.substr(1) + "2023/IMG_0001.JPG", root.substr(1) + "2024/IMG_0001.JPG"},
         {}},
        {{},
         {{"sizes", {"/a/x", "a/x", "./a/x", "a/x", "b", "b/c"}, {1, 2, 3, 2, 4, 5}}},
         {"a/x", "b/c"},
         {"/a/x", "a/x"}},
        {{root + "x"}, {{"sizes", {"docs", "y"}, {1, 2}}}, {"docs/a", "y"}, {"docs"}},
    };
    for (const Case &each : cases) {
        const Scanned scanned = scanLists(each.paths, each.lists);
        std::vector<std::string> onDisc;
        for (const ScannedFile &file : scanned.catalogue.files)
            onDisc.push_back(scanned.catalogue.discPath(file));
        const std::string shown = each.paths.empty() ? each.lists.front().names.front() : each.paths.front();
        EXPECT_EQ(onDisc, each.onDisc) << shown;
        // pathsTaken counts the files not placed; each of them gives exactly one warning.
        EXPECT_EQ(scanned.catalogue.pathsTaken, static_cast<std::int64_t>(each.notPlaced.size())) << shown;
        ASSERT_EQ(scanned.warnings.size(), each.notPlaced.size()) << shown;
        for (std::size_t at = 0; at < each.notPlaced.size(); ++at) {
            const std::string &warning = scanned.warnings[at];
            EXPECT_TRUE(warning.starts_with("not placed: ")) << warning;
            EXPECT_NE(warning.find(each.notPlaced[at] + " would be "), std::string::npos) << warning;
        }
        std::size_t unitFiles = 0;
        // Whatever is refused, the units still cover exactly the files kept, and none of them is
        // empty.
        for (const Unit &unit : scanned.catalogue.units) {
            EXPECT_GT(unit.fileCount, 0) << shown;
            unitFiles += std::size_t(unit.fileCount);
        }
        EXPECT_EQ(unitFiles, scanned.catalogue.files.size()) << shown;
    }
}

TEST(FolderScan, ListedSizesLeaveOutTheFoldersTotalsThatDuPrints)
{
    // du -ab prints each folder after its files, with their total.
    const FileList du{
        "du",
        {"./album/1", "./album/2", "./album", "./single", "./other/deep/3", "./other/deep", "./other", "."},
        {100, 200, 4396, 7, 50, 4146, 8242, 12652}};
    ScanRules rules{std::nullopt, 1};
    rules.excluded.emplace_back("deep/");
    const Scanned scanned = scanLists({}, {du}, rules);
    EXPECT_EQ(storedOf(scanned.catalogue, ""),
              (std::vector<Stored>{{"./album/1", 100, ""}, {"./album/2", 200, ""}, {"./single", 7, ""}}));
    const ScannedFile &first = scanned.catalogue.files[0];
    EXPECT_EQ(scanned.catalogue.discPath(first), "album/1");
    EXPECT_EQ(first.dataKey, 0u); // no identity known: shares nothing
    ASSERT_EQ(scanned.catalogue.units.size(), 2u);
    // With -g 1, album's two files form one unit named ./album. ./single, a file at the list's
    // top, is a unit of its own.
    EXPECT_EQ(scanned.catalogue.unitPath(scanned.catalogue.units[0]), "./album");
    EXPECT_EQ(scanned.catalogue.units[0].fileCount, 2);
    EXPECT_EQ(scanned.catalogue.unitPath(scanned.catalogue.units[1]), "./single");
    EXPECT_TRUE(scanned.warnings.empty());

    // --max-depth counts folders below the list's top; -g 0 makes the whole list one unit.
    const Scanned shallow = scanLists({}, {du}, {0, 0});
    // Max depth 0 keeps only the entries at the list's top, here ./single. With -g 0 the one unit
    // is named after the list's source, du.
    EXPECT_EQ(storedOf(shallow.catalogue, ""), (std::vector<Stored>{{"./single", 7, ""}}));
    ASSERT_EQ(shallow.catalogue.units.size(), 1u);
    EXPECT_EQ(shallow.catalogue.unitPath(shallow.catalogue.units[0]), "du");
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

    // -g 1 makes each entry at the top a unit. empty-album holds no file, so it forms no unit.
    EXPECT_EQ(unitsOf(scan({root}, {std::nullopt, 1}).catalogue, root),
              (Units{{"album", {"album/disc2/two", "album/one"}}, {"loose", {"loose"}}, {"other", {"other/three"}}}));
    // -g 0 makes one unit for the whole root, whose path unitsOf trims to nothing.
    EXPECT_EQ(unitsOf(scan({root}, {std::nullopt, 0}).catalogue, root),
              (Units{{"", {"album/disc2/two", "album/one", "loose", "other/three"}}}));
    // -g 2 makes units of the folders two levels down. A file at level two or above, such as loose
    // or album/one, is its own unit.
    EXPECT_EQ(unitsOf(scan({root}, {std::nullopt, 2}).catalogue, root), (Units{{"album/disc2", {"album/disc2/two"}},
                                                                               {"album/one", {"album/one"}},
                                                                               {"loose", {"loose"}},
                                                                               {"other/three", {"other/three"}}}));
    // Max depth 0 reads no folder below the root, so only loose is kept. With {1, 1}, album/one
    // and other/three are reached, but album/disc2/two is not.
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
    EXPECT_EQ(scanned.catalogue.path(scanned.catalogue.files[0]), tree.root() + odd + "/" + odd);
    EXPECT_EQ(scanned.catalogue.files[0].size, 9);
    // The path on the disc keeps the same bytes, with no escaping or recoding.
    EXPECT_EQ(scanned.catalogue.discPath(scanned.catalogue.files[0]), odd + "/" + odd);
}

// What the image makers' graft points give each file: the path below a given folder, or a
// given file's own name, and which given path it came from.
TEST(FolderScan, PathsOnTheDiscLieBelowALoneFolderUnderEachOfSeveralOrAreTheGivenFilesName)
{
    TemporaryTree tree;
    tree.folder("music");
    tree.folder("music/album");
    tree.file("music/album/track", 4);
    tree.file("single", 5);
    // "music//" is kept in roots as it was given, but the doubled slash is gone from the paths
    // read.
    const Scanned scanned = scan({tree.root() + "music//", tree.root() + "single"});
    ASSERT_EQ(scanned.catalogue.files.size(), 2u);
    EXPECT_EQ(scanned.catalogue.roots, (std::vector<std::string>{tree.root() + "music//", tree.root() + "single"}));
    EXPECT_EQ(scanned.catalogue.path(scanned.catalogue.files[0]), tree.root() + "music/album/track");
    // With several given paths, a folder goes under its own name and a file under its name.
    // folderOf(...).root is the index of the given path a file came from.
    EXPECT_EQ(scanned.catalogue.discPath(scanned.catalogue.files[0]), "music/album/track");
    EXPECT_EQ(scanned.catalogue.folderOf(scanned.catalogue.files[0]).root, 0u);
    EXPECT_EQ(scanned.catalogue.discPath(scanned.catalogue.files[1]), "single");
    EXPECT_EQ(scanned.catalogue.folderOf(scanned.catalogue.files[1]).root, 1u);
    const Scanned alone = scan({tree.root() + "music//"});
    ASSERT_EQ(alone.catalogue.files.size(), 1u);
    // Given alone, a folder's contents go at the top of the disc, without the folder's name.
    EXPECT_EQ(alone.catalogue.discPath(alone.catalogue.files[0]), "album/track");
}

} // namespace
