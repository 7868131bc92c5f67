// Link folders and catalogues on small trees, in-process: the file linked is the file read, the
// modes follow the umask, and a stop asked for between them ends the writing.
#include "fill/LinkFolder.h"
#include "fill/DiscFiles.h"
#include "tests/platform/TemporaryTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Catalogue scanned(const std::string &path)
{
    return scanFiles({path}, {}, {}, [](const std::string &line) { ADD_FAILURE() << line; });
}

std::vector<int> everyUnit(const Catalogue &catalogue)
{
    std::vector<int> units;
    for (std::size_t unit = 0; unit < catalogue.units.size(); ++unit)
        units.push_back(static_cast<int>(unit));
    return units;
}

bool exists(const std::string &path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

// A file swapped for a link to another file once it was read: the other file is never linked.
TEST(LinkFolder, AFileSwappedForALinkAfterTheScanIsRefused)
{
    TemporaryTree tree;
    tree.folder("music");
    tree.file("music/a", 10);
    tree.file("secret", 99);
    const Catalogue catalogue = scanned(tree.root() + "music");
    ASSERT_EQ(unlink((tree.root() + "music/a").c_str()), 0);
    tree.link("music/a", tree.root() + "secret");
    const std::string reason = makeLinkFolder(tree.root() + "links", 1, catalogue, everyUnit(catalogue), {});
    EXPECT_EQ(reason, tree.root() + "music/a is no longer a file: it changed after it was read");
    EXPECT_FALSE(exists(tree.root() + "links/disc-1"));
    EXPECT_EQ(tree.listingOrder("links").size(), 0u);
    struct stat secret {};
    ASSERT_EQ(stat((tree.root() + "secret").c_str(), &secret), 0);
    EXPECT_EQ(secret.st_nlink, 1u);
}

TEST(LinkFolder, FoldersTakeTheModesTheUmaskLeaves)
{
    TemporaryTree tree;
    tree.folder("music");
    tree.folder("music/album");
    tree.file("music/album/a", 10);
    const Catalogue catalogue = scanned(tree.root() + "music");
    for (const mode_t mask : {mode_t(022), mode_t(027)}) {
        const mode_t before = umask(mask);
        const std::string links = tree.root() + "links-" + std::to_string(mask);
        const std::string reason = makeLinkFolder(links, 1, catalogue, everyUnit(catalogue), {});
        umask(before);
        EXPECT_EQ(reason, "");
        for (const std::string &folder : {links, links + "/disc-1", links + "/disc-1/album"}) {
            struct stat made {};
            ASSERT_EQ(stat(folder.c_str(), &made), 0) << folder;
            EXPECT_EQ(made.st_mode & 0777, 0777 & ~mask) << folder;
        }
    }
}

// Three discs of one file each; the stop is asked for once `beforeStop` outputs were begun.
TEST(DiscFiles, AStopBetweenOutputsBeginsNoOtherOutput)
{
    TemporaryTree tree;
    tree.folder("music");
    for (const char *name : {"a", "b", "c"})
        tree.file(std::string("music/") + name, 10);
    const Catalogue catalogue = scanned(tree.root() + "music");
    DiscPlan plan;
    for (int unit = 0; unit < 3; ++unit)
        plan.discs.push_back({{unit}});
    struct Case {
        int beforeStop;
        std::vector<std::string> written; // below the run's folder
    };
    const std::vector<Case> cases{
        {0, {}},
        {2, {}}, // the catalogues are written together, or none
        {3, {"disc-1.list", "disc-2.list", "disc-3.list"}},
        {4, {"disc-1.list", "disc-2.list", "disc-3.list", "links/disc-1"}},
        {6, {"disc-1.list", "disc-2.list", "disc-3.list", "links/disc-1", "links/disc-2", "links/disc-3"}},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.beforeStop);
        const TemporaryTree out;
        DiscFilesRequest request;
        request.catalogue = out.root() + "disc-%d.list";
        request.linkDir = out.root() + "links";
        const DiscFilesCheck check = checkDiscFiles(request, catalogue, plan);
        ASSERT_EQ(check.refusal, "");
        int begun = 0;
        const WrittenDiscFiles written = writeDiscFiles(
            request, check, catalogue, plan, [](const std::string &line) { ADD_FAILURE() << line; },
            [&] { return begun++ < each.beforeStop; });
        EXPECT_EQ(written.status, 0);
        EXPECT_EQ(written.cutShort, each.beforeStop < 6);
        for (const std::string name :
             {"disc-1.list", "disc-2.list", "disc-3.list", "links/disc-1", "links/disc-2", "links/disc-3"})
            EXPECT_EQ(exists(out.root() + name),
                      std::find(each.written.begin(), each.written.end(), name) != each.written.end())
                << name;
        // Nothing half made is left: no temporary catalogue, no folder being built.
        const std::size_t catalogues = each.beforeStop >= 3 ? 3 : 0;
        const std::size_t linkFolders = each.written.size() - catalogues;
        EXPECT_EQ(out.listingOrder().size(), catalogues + (linkFolders > 0 ? 1 : 0));
        if (linkFolders > 0) {
            EXPECT_EQ(out.listingOrder("links").size(), linkFolders);
        }
    }
}

} // namespace
