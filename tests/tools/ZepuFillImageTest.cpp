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
#include <unistd.h>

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
    // isoinfo loops without end on some damaged images: a bound makes that a failure.
    std::istringstream lines(run({"timeout", "60", "isoinfo", "-f", "-R", "-i", image}));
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

// A disc as -s names it, and its size.
struct Disc {
    std::string name;
    std::int64_t bytes;
};

const Disc discOf2MiB{"2M", 2 << 20};

// What a random tree holds, and the disc it is planned onto.
struct TreeShape {
    const char *name;
    Disc disc;
    std::size_t longName;          // bytes; a quarter of the names are this long, the others 1 to 12
    int mostFolders;               // each inside one before it, so up to as deep as there are
    int mostFilesInACrowdedFolder; // one folder in five holds 100 to this many files of 4 KB at most
    std::int64_t largestFile;
    int filesOver4GiB; // of 4 to 5 GiB, sparse
    std::uint32_t seeds;
    std::size_t shortestLongName = 0;  // long names are this to longName bytes long; 0: longName
    bool loneNamesBeyondUtf16 = false; // a folder in four holds a name beyond the BMP or UTF-8 alone
};

// Folders of names short and long, beyond ASCII, with '=' and '\', hard links within a folder
// and across folders, symbolic links to files, to folders (an ancestor among them, a loop when
// followed) and to nothing, in the given shape. Returns the number of links to nothing.
int randomTree(const TemporaryTree &tree, const TreeShape &shape, std::uint32_t seed)
{
    std::mt19937 random(seed);
    const auto pick = [&](int least, int most) { return std::uniform_int_distribution<>(least, most)(random); };
    const auto pickSize = [&](std::int64_t least, std::int64_t most) {
        return std::uniform_int_distribution<std::int64_t>(least, most)(random);
    };
    const auto element = [&](const std::vector<std::string> &list) {
        return list[static_cast<std::size_t>(pick(0, static_cast<int>(list.size()) - 1))];
    };
    const std::vector<std::string> pieces{"a", "Song", " ", "é", "日本", "=", "\\", ".", "-", "7", "x.y", "Жж"};
    const auto name = [&] {
        const std::size_t longName = shape.shortestLongName == 0
                                         ? shape.longName
                                         : static_cast<std::size_t>(pick(static_cast<int>(shape.shortestLongName),
                                                                         static_cast<int>(shape.longName)));
        const std::size_t length = pick(0, 3) == 0 ? longName : static_cast<std::size_t>(pick(1, 12));
        std::string text = "n";
        for (std::string piece = element(pieces); text.size() + piece.size() <= length; piece = element(pieces))
            text += piece;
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
    for (int count = pick(1, shape.mostFolders); count > 0; --count) {
        // Half the time inside the last one, so that trees go as deep as they have folders.
        const std::string folder = (pick(0, 1) == 0 ? folders.back() : element(folders)) + name() + "/";
        if (!exists(tree.root() + folder)) {
            tree.folder(folder);
            folders.push_back(folder);
        }
    }
    std::vector<std::string> files;
    int linksToNothing = 0;
    for (const std::string &folder : folders) {
        const bool crowded = shape.mostFilesInACrowdedFolder > 0 && pick(0, 4) == 0;
        for (int count = crowded ? pick(100, shape.mostFilesInACrowdedFolder) : pick(1, 40); count > 0; --count) {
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
                tree.file(path, pickSize(0, crowded ? 4096 : shape.largestFile));
                files.push_back(path);
            }
        }
    }
    for (int count = 0; count < shape.filesOver4GiB; ++count)
        tree.file(element(folders) + "huge " + std::to_string(count), pickSize(4LL << 30, 5LL << 30));
    const std::vector<std::string> alone{"\xf0\x9f\x8e\xb5", "\xf0\x9f\x98\x80 x.jpg", "caf\xe9.txt", "\xe9\xe8"};
    for (std::size_t at = 0; shape.loneNamesBeyondUtf16 && at < folders.size(); ++at) {
        if (pick(0, 3) != 0)
            continue;
        const std::string folder = folders[at] + "alone " + std::to_string(at) + "/";
        tree.folder(folder);
        tree.file(folder + element(alone), pickSize(0, shape.largestFile));
    }
    return linksToNothing;
}

// The model may come out above a real image by a few sectors per folder and never by more than
// 24 sectors a disc, never below. Returns by how much it did.
std::int64_t expectPredicted(std::int64_t predicted, std::int64_t real, std::size_t folders, const std::string &what)
{
    EXPECT_GE(predicted, real) << what;
    EXPECT_LE(predicted - real, std::min<std::int64_t>(8 + 4 * static_cast<std::int64_t>(folders), 24) * sector)
        << what;
    return predicted - real;
}

// The folders an image of a graft-point list holds, its root among them.
std::size_t foldersOf(const std::string &list)
{
    const std::set<std::string> paths = discPaths(contents(list));
    return withFolders(paths).size() - paths.size() + 1;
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
    // Of the predicted size over the real images, by maker.
    std::int64_t largestExcessOverXorriso = 0;
    std::int64_t largestExcessOverGenisoimage = 0;
    std::vector<std::string> cutOff; // the images genisoimage did not end measuring in time
    int images = 0;
    int measuredByGenisoimage = 0;

    void add(const BurnedPlan &other)
    {
        largestExcessOverXorriso = std::max(largestExcessOverXorriso, other.largestExcessOverXorriso);
        largestExcessOverGenisoimage = std::max(largestExcessOverGenisoimage, other.largestExcessOverGenisoimage);
        cutOff.insert(cutOff.end(), other.cutOff.begin(), other.cutOff.end());
        images += other.images;
        measuredByGenisoimage += other.measuredByGenisoimage;
    }
};

// The tree planned onto `disc`s with `options`, and each disc's catalogue and link folder made
// into an image by xorriso (written, read back with isoinfo, no larger than the disc) and
// measured by genisoimage: the files are exactly the disc's, and the image's size is the one
// predicted.
BurnedPlan expectDiscsBurnAsPlanned(const TemporaryTree &tree, const Disc &disc,
                                    const std::vector<std::string> &options, const LinkReading &reading,
                                    int expectedStatus, const std::string &label)
{
    // Beside the tree, in a folder of this run's own: runs at the same time never meet.
    const TemporaryTree outputs;
    const std::string lists = outputs.root() + label + "-";
    const std::string links = outputs.root() + "links";
    std::vector<std::string> arguments{
        "-s", disc.name, "--image", "iso", "--all", "--catalogue", lists + "disc-%d.list", "--link-dir", links};
    arguments.insert(arguments.end(), reading.fillOptions.begin(), reading.fillOptions.end());
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(tree.root());
    BurnedPlan burned;
    burned.plan = fill(arguments);
    EXPECT_EQ(burned.plan.status, expectedStatus) << burned.plan.err;
    const std::map<int, std::int64_t> predicted = predictedSizes(burned.plan.err);
    burned.discs = predicted.size();
    for (const auto &[number, size] : predicted) {
        const std::string what = label + ", disc " + std::to_string(number);
        const std::string list = lists + "disc-" + std::to_string(number) + ".list";
        const std::set<std::string> listed = withFolders(discPaths(contents(list)));
        const std::size_t folders = foldersOf(list);
        // The link folder holds the files that followed links name, so it needs no -f.
        const std::string folder = links + "/disc-" + std::to_string(number);
        const std::vector<std::pair<std::string, std::vector<std::string>>> sources{
            {"catalogue", joined(reading.makerOptions, {"-graft-points", "-path-list", list})},
            {"link folder", {folder}},
        };
        for (const auto &[source, makerArguments] : sources) {
            const std::string image = list + ".iso";
            run(joined({"xorriso", "-as", "mkisofs", "-r", "-J", "-o", image}, makerArguments));
            struct stat written {};
            EXPECT_EQ(stat(image.c_str(), &written), 0) << what;
            EXPECT_LE(written.st_size, disc.bytes) << what;
            EXPECT_EQ(imageListing(image), listed) << what << ", " << source;
            burned.largestExcessOverXorriso =
                std::max(burned.largestExcessOverXorriso,
                         expectPredicted(size, written.st_size, folders, what + ", xorriso, " + source));
            unlink(image.c_str());
            ++burned.images;

            // genisoimage -r can spin without end on a symbolic link deep in a tree of 200-byte
            // names (one seven folders deep ran 15 CPU minutes; -J alone ends at once): a run cut
            // off by the bound, as any that fails, is an image genisoimage cannot build.
            std::string errors;
            int status = 0;
            const std::string genisoimage = runProgram(
                joined({"timeout", "60", "genisoimage", "-quiet", "-r", "-J", "-print-size"}, makerArguments), errors,
                &status);
            if (status == 124)
                burned.cutOff.push_back(what + ", " + source);
            burned.measuredByGenisoimage += status == 0 ? 1 : 0;
            if (status == 0) {
                const std::int64_t real = std::stoll(genisoimage) * sector;
                EXPECT_LE(real, disc.bytes) << what << ", genisoimage, " << source;
                burned.largestExcessOverGenisoimage =
                    std::max(burned.largestExcessOverGenisoimage,
                             expectPredicted(size, real, folders, what + ", genisoimage, " + source));
            }
        }
    }
    return burned;
}

// Small discs of a few small files, and discs of 50 MB from trees of every shape a user's
// folder can have: 200-byte names, folders of hundreds of files, eight folders deep.
const TreeShape smallDiscs{"SmallDiscs", discOf2MiB, 120, 6, 0, 200000, 0, 4};
// Three seeds: the fourth makes xorriso 1.5.4 write a damaged image ("Calculated and written
// ECMA-119 tree end differ"), its own fault with no sign of ours.
const TreeShape everyShape{"EveryShape", {"50M", 50LL << 20}, 200, 8, 500, 3 << 20, 0, 3};
// Source trees: folders up to 16 deep of names of 40 to 90 bytes, which genisoimage takes only
// from a link folder, moving the deepest into rr_moved; and names beyond the BMP or UTF-8 alone
// in their folders, which it takes.
const TreeShape deepAndLoneNames{"DeepAndLoneNames", {"50M", 50LL << 20}, 90, 16, 0, 1 << 20, 0, 3, 40, true};

// Names the shape in test listings, instead of its bytes.
void PrintTo(const TreeShape &shape, std::ostream *out)
{
    *out << shape.name;
}

class ImageCatalogueShapes : public testing::TestWithParam<TreeShape> {};

TEST_P(ImageCatalogueShapes, EveryDiscsImageFitsHoldsItsListAndHasThePredictedSize)
{
    const TreeShape &shape = GetParam();
    for (const LinkReading &reading : linkReadings) {
        BurnedPlan largest;
        for (std::uint32_t seed = 1; seed <= shape.seeds; ++seed) {
            TemporaryTree tree;
            const int linksToNothing = randomTree(tree, shape, seed);
            const std::string label = "seed-" + std::to_string(seed) + (reading.fillOptions.empty() ? "" : "-L");
            const int status = reading.passesOverLinksToNothing && linksToNothing > 0 ? 1 : 0;
            const BurnedPlan burned = expectDiscsBurnAsPlanned(tree, shape.disc, {}, reading, status, label);
            EXPECT_GE(burned.discs, 2u) << burned.plan.err;
            largest.add(burned);
        }
        const std::string of = std::string(", ") + reading.name;
        RecordProperty("largest excess over xorriso in bytes" + of, std::to_string(largest.largestExcessOverXorriso));
        RecordProperty("largest excess over genisoimage in bytes" + of,
                       std::to_string(largest.largestExcessOverGenisoimage));
        RecordProperty("images measured by genisoimage" + of,
                       std::to_string(largest.measuredByGenisoimage) + " of " + std::to_string(largest.images));
        for (const std::string &image : largest.cutOff)
            RecordProperty("genisoimage cut off" + of, image);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ImageCatalogueShapes, testing::Values(smallDiscs, everyShape, deepAndLoneNames),
                         [](const testing::TestParamInfo<TreeShape> &shape) { return shape.param.name; });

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
        expectDiscsBurnAsPlanned(tree, discOf2MiB, {"--exclude", "/other/notes"}, asStored, 0, "names-on-one-disc");
    EXPECT_EQ(oneDisc.discs, 1u) << oneDisc.plan.err;

    // Kept together, the folders do not fit one disc: each disc holds the data once more. The
    // listing gives a later name in the unit size 0, and a name in another unit the whole size.
    const BurnedPlan twoDiscs =
        expectDiscsBurnAsPlanned(tree, discOf2MiB, {"-g", "1"}, asStored, 0, "names-on-two-discs");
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

// A source file deep below folders of long names, beside a file that fills what the image leaves
// of the disc: the disc is full, and both makers' images fit it (genisoimage's from the link
// folder, moving the deepest folders into rr_moved).
TEST(ImageCatalogues, ADeepPathOfLongNamesOnAFullDiscFitsWithBothMakers)
{
    TemporaryTree tree;
    std::string folder;
    for (const char *name : {"plan", "arm", "xml_doc_xml_client_plan_cli_doc_cache", "detail",
                             "arm_render_arm_util_render_x86_detail_xml_log", "internal", "client", "posix", "yaml"}) {
        folder += name + std::string("/");
        tree.folder(folder);
    }
    tree.file(folder + "w.c", 3);
    tree.file("pad", 0);
    const Disc disc{"50M", 50LL << 20};
    const std::map<int, std::int64_t> withoutPad =
        predictedSizes(fill({"-s", disc.name, "--image", "iso", tree.root()}).err);
    ASSERT_EQ(withoutPad.size(), 1u);
    ASSERT_EQ(truncate((tree.root() + "pad").c_str(), disc.bytes - withoutPad.at(1)), 0);
    for (const LinkReading &reading : linkReadings) {
        const BurnedPlan burned = expectDiscsBurnAsPlanned(tree, disc, {}, reading, 0, "deep");
        EXPECT_EQ(burned.discs, 1u) << burned.plan.err;
        EXPECT_NE(burned.plan.err.find("100.00%"), std::string::npos) << burned.plan.err;
        EXPECT_EQ(burned.measuredByGenisoimage, 1) << "genisoimage builds the link folder, not the catalogue";
    }
}

// The tree planned onto double-layer DVDs and each disc's catalogue measured by xorriso at ISO
// level 3 (genisoimage has none that works), with -print-size: images of GiBs are not written.
BurnedPlan expectLevel3ImagesAsPredicted(const TemporaryTree &tree, const std::string &label)
{
    const TemporaryTree outputs;
    BurnedPlan burned;
    burned.plan = fill({"-s", "dvd-dl", "--all", "--catalogue", outputs.root() + "disc-%d.list", tree.root()});
    EXPECT_EQ(burned.plan.status, 0) << burned.plan.err;
    const std::map<int, std::int64_t> predicted = predictedSizes(burned.plan.err);
    burned.discs = predicted.size();
    for (const auto &[number, size] : predicted) {
        const std::string what = label + ", disc " + std::to_string(number);
        const std::string list = outputs.root() + "disc-" + std::to_string(number) + ".list";
        const std::int64_t real = printedSize({"xorriso", "-as", "mkisofs", "-r", "-J", "-iso-level", "3",
                                               "-print-size", "-graft-points", "-path-list", list});
        EXPECT_LE(real, 8543666176) << what;
        burned.largestExcessOverXorriso =
            std::max(burned.largestExcessOverXorriso, expectPredicted(size, real, foldersOf(list), what));
    }
    return burned;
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
    EXPECT_EQ(expectLevel3ImagesAsPredicted(tree, "big").discs, 2u);
}

TEST(ImageCatalogues, TreesOfEveryShapeWithFilesOver4GiBAtIsoLevel3)
{
    const TreeShape shape{"HugeFiles", {"dvd-dl", 8543666176}, 200, 8, 500, 3 << 20, 3, 2};
    BurnedPlan largest;
    for (std::uint32_t seed = 1; seed <= shape.seeds; ++seed) {
        TemporaryTree tree;
        randomTree(tree, shape, seed);
        const BurnedPlan burned = expectLevel3ImagesAsPredicted(tree, "seed-" + std::to_string(seed));
        EXPECT_GE(burned.discs, 2u) << burned.plan.err;
        largest.add(burned);
    }
    RecordProperty("largest excess over xorriso in bytes", std::to_string(largest.largestExcessOverXorriso));
}

// The sources of a graft-point list, unescaped.
std::set<std::string> listedSources(const std::string &list)
{
    std::set<std::string> sources;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        std::size_t at = 0;
        while (at < line.size() && line[at] != '=')
            at += line[at] == '\\' ? 2u : 1u;
        std::string source;
        for (++at; at < line.size(); ++at)
            source += line[at] == '\\' ? line[++at] : line[at];
        sources.insert(source);
    }
    return sources;
}

// Camera folders repeat their names. Given together, each folder goes on the discs under its own
// name, and every planned file is in the image xorriso builds from its disc's catalogue and in
// its link folder; the JSON lists the same files. A file that would still meet another on a
// disc is named and not placed, with status 1.
TEST(ImageCatalogues, EveryPlannedFileOfSeveralFoldersIsInItsDiscsImage)
{
    TemporaryTree tree;
    for (const char *folder : {"2023", "2024", "old", "old/2023"})
        tree.folder(folder);
    std::set<std::string> all;
    for (int at = 1; at <= 4; ++at) {
        const std::string name = "/IMG_000" + std::to_string(at) + ".JPG";
        for (const char *folder : {"2023", "2024", "old/2023"}) {
            tree.file(folder + name, 150000);
            all.insert(tree.root() + folder + name);
        }
    }
    struct Case {
        std::vector<std::string> folders;
        int status;
        std::vector<std::string> notPlaced;
    };
    const std::vector<Case> cases{
        {{"2023", "2024"}, 0, {}},
        {{"2023", "old/2023", "2024"},
         1,
         {"old/2023/IMG_0001.JPG", "old/2023/IMG_0002.JPG", "old/2023/IMG_0003.JPG", "old/2023/IMG_0004.JPG"}},
    };
    for (const Case &each : cases) {
        const TemporaryTree outputs;
        const std::string lists = outputs.root() + "disc-";
        const std::string links = outputs.root() + "links";
        std::vector<std::string> arguments{"-s",     "1M",          "--image",         "iso",        "--all",
                                           "--json", "--catalogue", lists + "%d.list", "--link-dir", links};
        std::set<std::string> given;
        for (const std::string &folder : each.folders) {
            arguments.push_back(tree.root() + folder);
            for (const std::string &file : all)
                if (file.starts_with(tree.root() + folder + "/"))
                    given.insert(file);
        }
        const FillRun plan = fill(arguments);
        const std::string what = each.folders.back();
        EXPECT_EQ(plan.status, each.status) << plan.err;
        for (const std::string &file : each.notPlaced)
            EXPECT_NE(plan.err.find("not placed: " + tree.root() + file + " would be "), std::string::npos) << plan.err;
        const std::map<int, std::int64_t> discs = predictedSizes(plan.err);
        ASSERT_GE(discs.size(), 2u) << plan.err;
        std::set<std::string> planned;
        for (const auto &[number, size] : discs) {
            const std::string list = lists + std::to_string(number) + ".list";
            const std::set<std::string> sources = listedSources(contents(list));
            EXPECT_EQ(sources.size(), discPaths(contents(list)).size()) << what;
            for (const std::string &source : sources) {
                EXPECT_TRUE(planned.insert(source).second) << source << " planned twice";
                EXPECT_NE(plan.out.find("{\"path\": \"" + source + "\""), std::string::npos) << source;
            }
            const std::string image = list + ".iso";
            run({"xorriso", "-as", "mkisofs", "-r", "-J", "-graft-points", "-path-list", list, "-o", image});
            const std::set<std::string> expected = withFolders(discPaths(contents(list)));
            EXPECT_EQ(imageListing(image), expected) << what << ", disc " << number;
            const std::string folder = links + "/disc-" + std::to_string(number);
            run({"xorriso", "-as", "mkisofs", "-r", "-J", "-o", image, folder});
            EXPECT_EQ(imageListing(image), expected) << what << ", link folder " << number;
        }
        // Every file given is planned, or named as not placed.
        std::set<std::string> accounted = planned;
        for (const std::string &file : each.notPlaced)
            accounted.insert(tree.root() + file);
        EXPECT_EQ(accounted.size(), planned.size() + each.notPlaced.size()) << what;
        std::set<std::string> named;
        for (const std::string &file : given)
            if (plan.err.find("not placed: " + file + " ") != std::string::npos)
                named.insert(file);
        EXPECT_EQ(planned.size() + named.size(), given.size()) << what;
        for (const std::string &file : given)
            EXPECT_TRUE(planned.contains(file) != named.contains(file)) << file;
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
    // --force replaces only a folder whose files all have another name: this one would be lost,
    // and the run is refused before anything is planned.
    const FillRun notLost = fill({"-s", "cd74", "--link-dir", tree.root() + "links", "--force", tree.root() + "music"});
    EXPECT_EQ(notLost.status, 2);
    EXPECT_EQ(notLost.out, "");
    EXPECT_TRUE(notLost.err.starts_with("zepu-fill: --link-dir: " + tree.root() + "links/disc-1 holds " + tree.root() +
                                        "links/disc-1/own file, which replacing it would lose\n"))
        << notLost.err;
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
