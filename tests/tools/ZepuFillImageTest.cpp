// zepu-fill's plans burned as its users burn them: every disc's catalogue and link folder given
// to xorriso and genisoimage, the images' sizes against the medium and the summary, the files
// read back from the images, and the rules of the files zepu-fill writes.
#include "tests/fill/image/ImageMakers.h"
#include "tests/platform/TemporaryTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

constexpr std::int64_t sector = 2048;

struct FillRun {
    int status = -1;
    std::string out;
    std::string err;
};

FillRun fill(const std::vector<std::string> &arguments)
{
    std::vector<std::string> command{ZEPU_FILL_TOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    FillRun run;
    run.out = runProgram(command, run.err, &run.status);
    return run;
}

std::string run(const std::vector<std::string> &command)
{
    std::string errors;
    std::string output = runProgram(command, errors);
    EXPECT_FALSE(errors.ends_with(" failed")) << errors;
    return output;
}

std::string contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool exists(const std::string &path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

// The image sizes of the summary's lines "disc N: image BYTES bytes, ...".
std::map<int, std::int64_t> predictedSizes(const std::string &summary)
{
    std::map<int, std::int64_t> sizes;
    std::istringstream lines(summary);
    for (std::string line; std::getline(lines, line);) {
        int disc = 0;
        long long bytes = 0;
        if (std::sscanf(line.c_str(), "disc %d: image %lld bytes", &disc, &bytes) == 2)
            sizes[disc] = bytes;
    }
    return sizes;
}

// The paths on the disc of a graft-point list, unescaped.
std::set<std::string> discPaths(const std::string &list)
{
    std::set<std::string> paths;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        std::string path;
        for (std::size_t at = 0; at < line.size() && line[at] != '='; ++at)
            path += line[at] == '\\' ? line[++at] : line[at];
        paths.insert(path);
    }
    return paths;
}

// What an image or a folder should list: the paths and every folder above them.
std::set<std::string> withFolders(const std::set<std::string> &paths)
{
    std::set<std::string> all;
    for (const std::string &path : paths)
        for (std::size_t slash = path.find('/');; slash = path.find('/', slash + 1)) {
            all.insert(path.substr(0, slash));
            if (slash == std::string::npos)
                break;
        }
    return all;
}

// Every entry of the image's Rock Ridge tree, as isoinfo lists it.
std::set<std::string> imageListing(const std::string &image)
{
    std::set<std::string> listed;
    std::istringstream lines(run({"isoinfo", "-f", "-R", "-i", image}));
    for (std::string line; std::getline(lines, line);)
        listed.insert(line.substr(1));
    return listed;
}

std::int64_t printedSize(std::vector<std::string> command)
{
    const std::string output = run(command);
    return output.empty()
               ? -1
               : std::stoll(output.substr(output.find_last_not_of("0123456789\n", output.size() - 2) + 1)) * sector;
}

// Folders of names short and long, beyond ASCII, with '=' and '\', sizes up to 200 KB,
// symbolic links: a few discs of 2 MiB. (Hard links are the model test's: the plan stores
// their data once where the scan gives each file's identity.)
void randomTree(const TemporaryTree &tree, std::uint32_t seed)
{
    std::mt19937 random(seed);
    const auto pick = [&](int least, int most) { return std::uniform_int_distribution<>(least, most)(random); };
    const std::vector<std::string> pieces{"a", "Song", " ", "é", "日本", "=", "\\", ".", "-", "7", "x.y", "Жж"};
    const auto name = [&] {
        std::string text = "n";
        for (int count = pick(0, pick(0, 1) == 0 ? 6 : 60); count > 0; --count)
            text += pieces[static_cast<std::size_t>(pick(0, static_cast<int>(pieces.size()) - 1))];
        return text + (pick(0, 1) != 0 ? ".flac" : "");
    };
    std::vector<std::string> folders{""};
    for (int count = pick(1, 6); count > 0; --count) {
        const std::string folder =
            folders[static_cast<std::size_t>(pick(0, static_cast<int>(folders.size()) - 1))] + name() + "/";
        if (!exists(tree.root() + folder)) {
            tree.folder(folder);
            folders.push_back(folder);
        }
    }
    std::vector<std::string> files;
    for (const std::string &folder : folders) {
        for (int count = pick(1, 40); count > 0; --count) {
            const std::string path = folder + name();
            if (exists(tree.root() + path))
                continue;
            if (!files.empty() && pick(0, 20) == 0) {
                tree.link(path, "../" + name());
            } else {
                tree.file(path, pick(0, 200000));
                files.push_back(path);
            }
        }
    }
}

// The model may come out above a real image by a few sectors per folder, never below.
void expectPredicted(std::int64_t predicted, std::int64_t real, std::size_t folders, const std::string &what)
{
    EXPECT_GE(predicted, real) << what;
    EXPECT_LE(predicted - real, static_cast<std::int64_t>(8 + 4 * folders) * sector) << what;
}

TEST(ImageCatalogues, EveryDiscsImageFitsHoldsItsListAndHasThePredictedSize)
{
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        TemporaryTree tree;
        randomTree(tree, seed);
        const std::string lists = tree.root() + "../" + std::to_string(seed) + "-";
        const FillRun plan = fill({"-s", "2M", "--image", "iso", "--all", "--catalogue", lists + "disc-%d.list",
                                   "--link-dir", tree.root() + "../links-" + std::to_string(seed), tree.root()});
        ASSERT_EQ(plan.status, 0) << plan.err;
        const std::map<int, std::int64_t> predicted = predictedSizes(plan.err);
        ASSERT_GE(predicted.size(), 2u) << plan.err;
        for (const auto &[disc, size] : predicted) {
            const std::string what = "seed " + std::to_string(seed) + ", disc " + std::to_string(disc);
            const std::string list = lists + "disc-" + std::to_string(disc) + ".list";
            const std::set<std::string> paths = discPaths(contents(list));
            const std::string image = list + ".iso";
            run({"xorriso", "-as", "mkisofs", "-r", "-J", "-graft-points", "-path-list", list, "-o", image});
            struct stat written {};
            ASSERT_EQ(stat(image.c_str(), &written), 0) << what;
            EXPECT_LE(written.st_size, 2 << 20) << what;
            const std::set<std::string> listed = imageListing(image);
            EXPECT_EQ(listed, withFolders(paths)) << what;
            const std::size_t folders = withFolders(paths).size() - paths.size() + 1;
            expectPredicted(size, written.st_size, folders, what + ", xorriso");
            unlink(image.c_str());

            std::string errors;
            const std::string genisoimage = runProgram(
                {"genisoimage", "-quiet", "-r", "-J", "-print-size", "-graft-points", "-path-list", list}, errors);
            if (!errors.ends_with(" failed"))
                expectPredicted(size, std::stoll(genisoimage) * sector, folders, what + ", genisoimage");

            const std::string folder =
                tree.root() + "../links-" + std::to_string(seed) + "/disc-" + std::to_string(disc);
            expectPredicted(size, printedSize({"xorriso", "-as", "mkisofs", "-r", "-J", "-print-size", folder}),
                            folders, what + ", xorriso on the link folder");
        }
        std::filesystem::remove_all(tree.root() + "../links-" + std::to_string(seed));
        for (const auto &[disc, size] : predicted)
            unlink((lists + "disc-" + std::to_string(disc) + ".list").c_str());
    }
}

TEST(ImageCatalogues, FilesOf4GiBAndMoreInSeveralExtentsAtIsoLevel3)
{
    TemporaryTree tree;
    tree.folder("video");
    tree.folder("video/thumbs");
    tree.file("video/chapter 1.mts", 5LL << 30);
    tree.file("video/chapter 2.mts", 4294967295LL);
    tree.file("video/proxy.mp4", 300LL << 20);
    tree.file("video/thumbs/1.jpg", 30000);
    const std::string list = tree.root() + "../big-%d.list";
    const FillRun plan = fill({"-s", "dvd-dl", "--all", "--catalogue", list, tree.root()});
    ASSERT_EQ(plan.status, 0) << plan.err;
    for (const auto &[disc, size] : predictedSizes(plan.err)) {
        const std::string name = tree.root() + "../big-" + std::to_string(disc) + ".list";
        const std::int64_t real = printedSize({"xorriso", "-as", "mkisofs", "-r", "-J", "-iso-level", "3",
                                               "-print-size", "-graft-points", "-path-list", name});
        EXPECT_LE(real, 8543666176) << disc;
        expectPredicted(size, real, 3, "disc " + std::to_string(disc));
        unlink(name.c_str());
    }
}

TEST(ImageCatalogues, NeverOverAnExistingFileOrFolderUnlessForced)
{
    TemporaryTree tree;
    tree.folder("music");
    tree.file("music/a.flac", 1000);
    const std::string list = tree.root() + "disc-1.list";
    {
        std::ofstream(list) << "mine\n";
    }
    const FillRun refused = fill({"-s", "cd74", "--catalogue", list, tree.root() + "music"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--catalogue: " + list + " exists (--force replaces it)"), std::string::npos)
        << refused.err;
    EXPECT_EQ(contents(list), "mine\n");

    const FillRun forced = fill({"-s", "cd74", "--catalogue", list, "--force", tree.root() + "music"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(contents(list), "a.flac=" + tree.root() + "music/a.flac\n");

    tree.folder("links");
    tree.folder("links/disc-1");
    tree.file("links/disc-1/own file", 5);
    const FillRun folderRefused = fill({"-s", "cd74", "--link-dir", tree.root() + "links", tree.root() + "music"});
    EXPECT_EQ(folderRefused.status, 2);
    EXPECT_NE(folderRefused.err.find("exists (--force replaces it)"), std::string::npos) << folderRefused.err;
    // --force replaces only a folder whose files all have another name: this one would be lost.
    const FillRun notLost = fill({"-s", "cd74", "--link-dir", tree.root() + "links", "--force", tree.root() + "music"});
    EXPECT_EQ(notLost.status, 1);
    EXPECT_TRUE(exists(tree.root() + "links/disc-1/own file"));
    unlink((tree.root() + "links/disc-1/own file").c_str());
    EXPECT_EQ(fill({"-s", "cd74", "--link-dir", tree.root() + "links", "--force", tree.root() + "music"}).status, 0);
    struct stat linked {};
    ASSERT_EQ(stat((tree.root() + "links/disc-1/a.flac").c_str(), &linked), 0);
    EXPECT_EQ(linked.st_nlink, 2u); // a hard link to the file itself
}

TEST(ImageCatalogues, NameWithANewlineRefusedAndNothingWritten)
{
    TemporaryTree tree;
    tree.folder("music");
    tree.file("music/one\nline.flac", 10);
    const std::string list = tree.root() + "disc.list";
    const FillRun refused = fill({"-s", "cd74", "--catalogue", list, tree.root() + "music"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("cannot hold a name with a newline: " + tree.root() + "music/one\\nline.flac"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(exists(list));
    const FillRun null = fill({"-s", "cd74", "--catalogue", list, "--catalogue-format", "null", tree.root() + "music"});
    EXPECT_EQ(null.status, 0) << null.err;
    EXPECT_EQ(contents(list), tree.root() + "music/one\nline.flac" + std::string(1, '\0'));
}

TEST(ImageCatalogues, AFullDiscLeavesNoCatalogueHalfWritten)
{
    TemporaryTree tree;
    tree.folder("music");
    for (int at = 0; at < 300; ++at)
        tree.file("music/" + std::string(100, 'x') + std::to_string(at), 100);
    tree.folder("small");
    // A file system of 12 KiB of its own, in a mount namespace of its own, for the catalogues.
    const std::string script = "mount -t tmpfs -o size=12k tmpfs " + tree.root() + "small || exit 77; " +
                               ZEPU_FILL_TOOL + " -s cd74 --catalogue " + tree.root() + "small/disc.list " +
                               tree.root() + "music >/dev/null; echo \"exit $?\"; ls -A " + tree.root() + "small";
    std::string errors;
    int status = 0;
    const std::string output = runProgram({"unshare", "-m", "sh", "-c", script}, errors, &status);
    if (status == 77 || errors.find("unshare failed") != std::string::npos)
        GTEST_SKIP() << "no mount namespace here: " << errors;
    EXPECT_EQ(output, "exit 1\n") << errors;
    EXPECT_NE(errors.find("--catalogue: cannot write " + tree.root() + "small/disc.list: No space left on device"),
              std::string::npos)
        << errors;
}

} // namespace
