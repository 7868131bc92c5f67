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

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string> &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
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

// Folders of names short and long, beyond ASCII, with '=' and '\', sizes up to 200 KB, hard
// links within a folder and across folders, symbolic links to files, to folders (an ancestor
// among them, a loop when followed) and to nothing: a few discs of 2 MiB. Returns the number
// of links to nothing.
int randomTree(const TemporaryTree &tree, std::uint32_t seed)
{
    std::mt19937 random(seed);
    const auto pick = [&](int least, int most) { return std::uniform_int_distribution<>(least, most)(random); };
    const auto element = [&](const std::vector<std::string> &list) {
        return list[static_cast<std::size_t>(pick(0, static_cast<int>(list.size()) - 1))];
    };
    const std::vector<std::string> pieces{"a", "Song", " ", "é", "日本", "=", "\\", ".", "-", "7", "x.y", "Жж"};
    const auto name = [&] {
        std::string text = "n";
        for (int count = pick(0, pick(0, 1) == 0 ? 6 : 60); count > 0; --count)
            text += element(pieces);
        return text + (pick(0, 1) != 0 ? ".flac" : "");
    };
    // A link's target relative to its own folder, as links in a moved tree keep working.
    const auto relative = [](const std::string &from, const std::string &to) {
        std::string up;
        for (const char c : from)
            if (c == '/')
                up += "../";
        return up + to;
    };
    std::vector<std::string> folders{""};
    for (int count = pick(1, 6); count > 0; --count) {
        const std::string folder = element(folders) + name() + "/";
        if (!exists(tree.root() + folder)) {
            tree.folder(folder);
            folders.push_back(folder);
        }
    }
    std::vector<std::string> files;
    int linksToNothing = 0;
    for (const std::string &folder : folders) {
        for (int count = pick(1, 40); count > 0; --count) {
            const std::string path = folder + name();
            if (exists(tree.root() + path))
                continue;
            const int kind = files.empty() ? 0 : pick(0, 30);
            if (kind == 1) {
                tree.link(path, relative(folder, element(files)));
            } else if (kind == 2) {
                const std::string target = element(folders);
                tree.link(path, target.empty() ? relative(folder, ".") : relative(folder, target));
            } else if (kind == 3) {
                tree.link(path, "no such folder/" + name());
                ++linksToNothing;
            } else if (kind == 4) {
                EXPECT_EQ(::link((tree.root() + element(files)).c_str(), (tree.root() + path).c_str()), 0) << path;
            } else {
                tree.file(path, pick(0, 200000));
                files.push_back(path);
            }
        }
    }
    return linksToNothing;
}

// The model may come out above a real image by a few sectors per folder, never below.
// Returns by how much it did.
std::int64_t expectPredicted(std::int64_t predicted, std::int64_t real, std::size_t folders, const std::string &what)
{
    EXPECT_GE(predicted, real) << what;
    EXPECT_LE(predicted - real, static_cast<std::int64_t>(8 + 4 * folders) * sector) << what;
    return predicted - real;
}

// How zepu-fill reads the links, and the image makers' options that store them the same way.
struct LinkReading {
    const char *name;
    std::vector<std::string> fillOptions;
    std::vector<std::string> makerOptions;
    bool passesOverLinksToNothing; // which the makers cannot follow: status 1, as du -L
};

const std::vector<LinkReading> linkReadings{
    {"links kept as links", {}, {}, false},
    {"links followed", {"--follow"}, {"-f"}, true},
};

struct BurnedPlan {
    FillRun plan;
    std::size_t discs = 0;
    std::int64_t largestExcess = 0; // of the predicted size over the real images
};

// The tree planned onto discs of 2 MiB with `options`, and each disc's catalogue and link
// folder made into an image by xorriso (written, read back with isoinfo, no larger than the
// disc) and measured by genisoimage: the files are exactly the disc's, and the image's size is
// the one predicted.
BurnedPlan expectDiscsBurnAsPlanned(const TemporaryTree &tree, const std::vector<std::string> &options,
                                    const LinkReading &reading, int expectedStatus, const std::string &label)
{
    // Beside the tree, in a folder of this run's own: runs at the same time never meet.
    const TemporaryTree outputs;
    const std::string lists = outputs.root() + label + "-";
    const std::string links = outputs.root() + "links";
    std::vector<std::string> arguments{
        "-s", "2M", "--image", "iso", "--all", "--catalogue", lists + "disc-%d.list", "--link-dir", links};
    arguments.insert(arguments.end(), reading.fillOptions.begin(), reading.fillOptions.end());
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(tree.root());
    BurnedPlan burned{fill(arguments)};
    EXPECT_EQ(burned.plan.status, expectedStatus) << burned.plan.err;
    const std::map<int, std::int64_t> predicted = predictedSizes(burned.plan.err);
    burned.discs = predicted.size();
    std::int64_t &largestExcess = burned.largestExcess;
    for (const auto &[disc, size] : predicted) {
        const std::string what = label + ", disc " + std::to_string(disc);
        const std::string list = lists + "disc-" + std::to_string(disc) + ".list";
        const std::set<std::string> listed = withFolders(discPaths(contents(list)));
        const std::size_t folders = listed.size() - discPaths(contents(list)).size() + 1;
        // The link folder holds the files that followed links name, so it needs no -f.
        const std::string folder = links + "/disc-" + std::to_string(disc);
        const std::vector<std::pair<std::string, std::vector<std::string>>> sources{
            {"catalogue", joined(reading.makerOptions, {"-graft-points", "-path-list", list})},
            {"link folder", {folder}},
        };
        for (const auto &[source, makerArguments] : sources) {
            const std::string image = list + ".iso";
            run(joined({"xorriso", "-as", "mkisofs", "-r", "-J", "-o", image}, makerArguments));
            struct stat written {};
            EXPECT_EQ(stat(image.c_str(), &written), 0) << what;
            EXPECT_LE(written.st_size, 2 << 20) << what;
            EXPECT_EQ(imageListing(image), listed) << what << ", " << source;
            largestExcess =
                std::max(largestExcess, expectPredicted(size, written.st_size, folders, what + ", xorriso, " + source));
            unlink(image.c_str());

            std::string errors;
            const std::string genisoimage =
                runProgram(joined({"genisoimage", "-quiet", "-r", "-J", "-print-size"}, makerArguments), errors);
            if (!errors.ends_with(" failed"))
                largestExcess = std::max(largestExcess, expectPredicted(size, std::stoll(genisoimage) * sector, folders,
                                                                        what + ", genisoimage, " + source));
        }
    }
    return burned;
}

TEST(ImageCatalogues, EveryDiscsImageFitsHoldsItsListAndHasThePredictedSize)
{
    for (const LinkReading &reading : linkReadings) {
        std::int64_t largestExcess = 0;
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            TemporaryTree tree;
            const int linksToNothing = randomTree(tree, seed);
            const std::string label = "seed-" + std::to_string(seed) + (reading.fillOptions.empty() ? "" : "-L");
            const int status = reading.passesOverLinksToNothing && linksToNothing > 0 ? 1 : 0;
            const BurnedPlan burned = expectDiscsBurnAsPlanned(tree, {}, reading, status, label);
            EXPECT_GE(burned.discs, 2u) << burned.plan.err;
            largestExcess = std::max(largestExcess, burned.largestExcess);
        }
        RecordProperty(std::string("largest excess in bytes, ") + reading.name, std::to_string(largestExcess));
    }
}

// The makers store a file's data once however many of its names a disc holds: the plan counts
// it once a disc, and on every disc that holds one of its names.
TEST(ImageCatalogues, AFileWithSeveralNamesStoresItsDataOnceOnEachDiscThatHoldsIt)
{
    TemporaryTree tree;
    tree.folder("album");
    tree.folder("other");
    tree.file("album/track", 800000);
    ASSERT_EQ(link((tree.root() + "album/track").c_str(), (tree.root() + "album/again").c_str()), 0);
    ASSERT_EQ(link((tree.root() + "album/track").c_str(), (tree.root() + "other/copy").c_str()), 0);
    tree.file("album/cover", 300000);
    tree.file("other/notes", 700000);
    const LinkReading &asStored = linkReadings.front();

    // Each name a unit of its own: one disc holds all three names and the data once (three
    // times the data would not fit).
    const BurnedPlan oneDisc =
        expectDiscsBurnAsPlanned(tree, {"--exclude", "/other/notes"}, asStored, 0, "names-on-one-disc");
    EXPECT_EQ(oneDisc.discs, 1u) << oneDisc.plan.err;

    // Kept together, the folders do not fit one disc: each disc holds the data once more. The
    // listing gives a later name in the unit size 0, and a name in another unit the whole size.
    const BurnedPlan twoDiscs = expectDiscsBurnAsPlanned(tree, {"-g", "1"}, asStored, 0, "names-on-two-discs");
    EXPECT_EQ(twoDiscs.discs, 2u) << twoDiscs.plan.err;
    std::map<std::string, std::string> listedSizes;
    std::istringstream lines(twoDiscs.plan.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t sizeAt = line.find('\t') + 1;
        const std::size_t pathAt = line.find('\t', sizeAt) + 1;
        listedSizes[line.substr(pathAt + tree.root().size())] = line.substr(sizeAt, pathAt - 1 - sizeAt);
    }
    EXPECT_EQ(listedSizes, (std::map<std::string, std::string>{{"album/again", "800000"},
                                                               {"album/cover", "300000"},
                                                               {"album/track", "0"},
                                                               {"other/copy", "800000"},
                                                               {"other/notes", "700000"}}))
        << twoDiscs.plan.out;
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
    const TemporaryTree outputs;
    const std::string list = outputs.root() + "big-%d.list";
    const FillRun plan = fill({"-s", "dvd-dl", "--all", "--catalogue", list, tree.root()});
    ASSERT_EQ(plan.status, 0) << plan.err;
    for (const auto &[disc, size] : predictedSizes(plan.err)) {
        const std::string name = outputs.root() + "big-" + std::to_string(disc) + ".list";
        const std::int64_t real = printedSize({"xorriso", "-as", "mkisofs", "-r", "-J", "-iso-level", "3",
                                               "-print-size", "-graft-points", "-path-list", name});
        EXPECT_LE(real, 8543666176) << disc;
        expectPredicted(size, real, 3, "disc " + std::to_string(disc));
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
