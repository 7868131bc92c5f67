// Options in the usual forms: "-s SIZE", "-sSIZE", "--size SIZE", "--size=SIZE"; "--" ends
// them, and everything else is a path.
#include "fill/FillOptions.h"

#include "fill/SizeText.h"
#include "fill/image/IsoImageSize.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

constexpr std::string_view usage =
    "usage: zepu-fill [OPTIONS] PATH...\n"
    "       zepu-fill [OPTIONS] --files-from LIST | --sizes-from LIST [PATH...]\n"
    "\n"
    "Fills a disc, or disc after disc, as full as possible with the files found at the PATHs\n"
    "(folders are read with every folder below them) or named in a LIST, and prints the files\n"
    "of each disc.\n"
    "\n"
    "Target:\n"
    "  -s, --size SIZE         the disc's size (default 650M): bytes, a number with K, M, G\n"
    "                          or T (or KiB...TiB: 1K = 1024) or with KB, MB, GB or TB\n"
    "                          (1KB = 1000), or a medium: cd74 681984000, cd80 737280000,\n"
    "                          dvd 4700372992 (4.7G is more), dvd-dl 8543666176,\n"
    "                          bd25 25025314816, bd50 50050629632\n"
    "  -b, --block N           round every file up to whole blocks of N bytes (2048 for\n"
    "                          optical discs)\n"
    "      --reserve BYTES     keep BYTES free on every disc\n"
    "      --image iso|none    iso: fit the ISO 9660 image with Rock Ridge and Joliet that\n"
    "                          xorriso -as mkisofs -r -J and genisoimage -r -J build, its\n"
    "                          own file system counted (the default with a medium's name;\n"
    "                          -b is then not used); none: the files' bytes alone (the\n"
    "                          default with a size in bytes)\n"
    "\n"
    "Files:\n"
    "      --max-depth N       read folders at most N levels below a given folder (0: only\n"
    "                          its own files)\n"
    "  -g, --keep-together DEPTH\n"
    "                          every folder DEPTH levels below a given folder is one unit:\n"
    "                          all its files go on the same disc, or none (0: each given\n"
    "                          folder); a unit larger than the disc is left out\n"
    "  -L, --follow            count a symbolic link as the file it names and read the\n"
    "                          folder it names (build the image with -f); without it a\n"
    "                          link is kept as a link, of no size\n"
    "      --exclude GLOB      leave out the files and folders GLOB matches (repeatable):\n"
    "                          without a /, by their names; with one, by their paths below\n"
    "                          the given folder (see the manual)\n"
    "      --files-from LIST   the files named in LIST, one a line (- for stdin)\n"
    "      --sizes-from LIST   SIZE<TAB>NAME lines, as du -ab and find -printf '%s\\t%p\\n'\n"
    "                          print them: files that need not be on this machine\n"
    "      --null-input        the LIST's entries end with a NUL, not a newline\n"
    "\n"
    "Discs:\n"
    "  -n, --discs N           fill N discs: disc 1 the fullest of all, disc 2 the fullest\n"
    "                          of what is left, and so on (default 1)\n"
    "      --all               place every unit on the fewest discs, fullest first, and\n"
    "                          say whether that count is proven the fewest (the search\n"
    "                          ends when it is, or after a default effort)\n"
    "      --sequential        with --all: disc after disc as with -n, each the fullest\n"
    "                          of what is left, until every unit is placed\n"
    "      --disc K            print disc K only\n"
    "\n"
    "Output (stdout; a summary per disc goes to stderr):\n"
    "                          one line per file: disc, size in bytes, path, tab-separated\n"
    "                          (a tab, newline or backslash in a path as \\t, \\n, \\\\)\n"
    "  -0, --null              the paths only, each ended by a NUL (one disc, or --disc K)\n"
    "      --json              a JSON document with every disc, its files, its fill, the\n"
    "                          target and whether the fill is proven optimal\n"
    "\n"
    "Files written (only these, and only when asked):\n"
    "      --catalogue NAME    one catalogue per disc, %d in NAME its number (disc-%d.list)\n"
    "      --catalogue-format graft|paths|null\n"
    "                          graft (the default): path-on-disc=source lines for\n"
    "                          xorriso -as mkisofs / genisoimage -graft-points -path-list;\n"
    "                          paths: the source paths one a line; null: each ended by a NUL\n"
    "      --link-dir DIR      DIR/disc-N/ per disc with its files as hard links\n"
    "      --symlinks          symbolic links in DIR/disc-N/ instead\n"
    "      --force             replace existing catalogues and link folders\n"
    "\n"
    "Search:\n"
    "      --time-limit SECONDS  end the search that long after the start (reading the\n"
    "                          files included) with the best fills found; Ctrl-C, SIGTERM\n"
    "                          and SIGHUP do the same and exit with 128 + the signal\n"
    "      --help              show this text\n"
    "      --version           print the version\n"
    "\n"
    "Exit status: 0 on success, 1 when a file or folder given could not be read in full\n"
    "(the plan holds the rest), the output or a file asked for could not be written or\n"
    "memory ran out, 2 for bad arguments or a bad LIST, 3 when nothing given could be\n"
    "read, 128 + the signal's number after a stop signal (130 after Ctrl-C). zepu-fill\n"
    "writes no files but those asked for.\n";

int wholeNumber(std::string_view option, std::string_view text, int least)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range && text.find_first_not_of("0123456789") == std::string_view::npos)
        throw BadArguments(std::string(option) + ": at most " + std::to_string(std::numeric_limits<int>::max()) + ": " +
                           std::string(text));
    if (text.empty() || text.front() == '-' || error != std::errc() || end != text.data() + text.size() ||
        value < least)
        throw BadArguments(std::string(option) + ": not a whole number of at least " + std::to_string(least) + ": " +
                           std::string(text));
    return value;
}

std::int64_t byteCount(std::string_view option, std::string_view text, std::optional<std::int64_t> parsed,
                       std::int64_t least)
{
    if (!parsed || *parsed < least)
        throw BadArguments(std::string(option) + ": not a size from " + std::to_string(least) + " to " +
                           std::to_string(largestSize) + " bytes: " + std::string(text));
    return *parsed;
}

// About 31 years: far from where a deadline on the steady clock, in nanoseconds, overflows.
constexpr double longestTimeLimit = 1e9;

double seconds(std::string_view option, std::string_view text)
{
    const std::string copy(text);
    char *end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value) || value <= 0 ||
        copy.find_first_not_of("0123456789.") != std::string::npos)
        throw BadArguments(std::string(option) + ": not a number of seconds above 0: " + copy);
    if (value > longestTimeLimit)
        throw BadArguments(std::string(option) + ": at most " + std::to_string(std::int64_t(longestTimeLimit)) +
                           " seconds (leave it out for no limit): " + copy);
    return value;
}

} // namespace

std::string_view fillUsage()
{
    return usage;
}

FillOptions parseFillOptions(std::span<const std::string_view> arguments)
{
    FillOptions options;
    // --help and --version answer whatever else is there.
    const auto end = std::find(arguments.begin(), arguments.end(), "--");
    if (std::find(arguments.begin(), end, "--help") != end) {
        options.help = true;
        return options;
    }
    if (std::find(arguments.begin(), end, "--version") != end) {
        options.version = true;
        return options;
    }
    bool all = false;
    bool mediumNamed = false;
    std::optional<ImageForm> image;
    bool catalogueFormGiven = false;
    bool discsGiven = false;
    bool json = false;
    bool nul = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        std::string_view argument = arguments[at];
        if (argument == "--") {
            for (++at; at < arguments.size(); ++at)
                options.paths.emplace_back(arguments[at]);
            break;
        }
        if (argument.size() < 2 || argument.front() != '-') {
            options.paths.emplace_back(argument);
            continue;
        }
        // The option's name and, for those that take one, its value.
        std::string_view name = argument;
        std::optional<std::string_view> attached;
        if (argument.starts_with("--")) {
            if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
                name = argument.substr(0, equals);
                attached = argument.substr(equals + 1);
            }
        } else if (argument.size() > 2) {
            name = argument.substr(0, 2);
            attached = argument.substr(2);
        }
        const auto value = [&]() -> std::string_view {
            if (attached)
                return *attached;
            if (at + 1 >= arguments.size())
                throw BadArguments(std::string(name) + " needs a value");
            return arguments[++at];
        };
        const auto flag = [&] {
            if (attached)
                throw BadArguments(std::string(name) + " takes no value: " + std::string(argument));
        };
        if (name == "-s" || name == "--size") {
            const std::string_view text = value();
            options.target = byteCount(name, text, parseDiscSize(text), 1);
            mediumNamed =
                std::any_of(media().begin(), media().end(), [&](const Medium &medium) { return medium.name == text; });
        } else if (name == "-b" || name == "--block") {
            const std::string_view text = value();
            options.block = byteCount(name, text, parseByteCount(text), 1);
        } else if (name == "--image") {
            const std::string_view text = value();
            if (text != "iso" && text != "none")
                throw BadArguments("--image: iso or none, not " + std::string(text));
            image = text == "iso" ? ImageForm::iso : ImageForm::none;
        } else if (name == "--catalogue") {
            options.catalogue = std::string(value());
            if (options.catalogue->empty())
                throw BadArguments("--catalogue needs a file name");
        } else if (name == "--catalogue-format") {
            const std::string_view text = value();
            if (text == "graft")
                options.catalogueForm = CatalogueForm::graft;
            else if (text == "paths")
                options.catalogueForm = CatalogueForm::paths;
            else if (text == "null")
                options.catalogueForm = CatalogueForm::null;
            else
                throw BadArguments("--catalogue-format: graft, paths or null, not " + std::string(text));
            catalogueFormGiven = true;
        } else if (name == "--link-dir") {
            options.linkDir = std::string(value());
            if (options.linkDir->empty())
                throw BadArguments("--link-dir needs a folder");
        } else if (name == "--symlinks") {
            flag();
            options.symbolicLinks = true;
        } else if (name == "--force") {
            flag();
            options.force = true;
        } else if (name == "--reserve") {
            const std::string_view text = value();
            options.reserve = byteCount(name, text, parseByteCount(text), 0);
        } else if (name == "-g" || name == "--keep-together") {
            options.keepTogether = wholeNumber(name, value(), 0);
        } else if (name == "--max-depth") {
            options.maxDepth = wholeNumber(name, value(), 0);
        } else if (name == "-n" || name == "--discs") {
            options.discs = wholeNumber(name, value(), 1);
            discsGiven = true;
        } else if (name == "--all") {
            flag();
            all = true;
        } else if (name == "--sequential") {
            flag();
            options.sequential = true;
        } else if (name == "--disc") {
            options.onlyDisc = wholeNumber(name, value(), 1);
        } else if (name == "-0" || name == "--null") {
            flag();
            nul = true;
        } else if (name == "--json") {
            flag();
            json = true;
        } else if (name == "-L" || name == "--follow") {
            flag();
            options.followLinks = true;
        } else if (name == "--exclude") {
            const std::string_view glob = value();
            try {
                options.excluded.emplace_back(glob);
            } catch (const std::invalid_argument &) {
                throw BadArguments("--exclude: a pattern that names nothing: " + std::string(glob));
            }
        } else if (name == "--files-from" || name == "--sizes-from") {
            std::optional<std::string> &list = name == "--files-from" ? options.filesFrom : options.sizesFrom;
            if (list)
                throw BadArguments(std::string(name) + " given twice");
            list = value();
        } else if (name == "--null-input") {
            flag();
            options.listSeparator = '\0';
        } else if (name == "--time-limit") {
            options.timeLimit = seconds(name, value());
        } else {
            throw BadArguments("unknown option: " + std::string(argument));
        }
    }
    if (all && discsGiven)
        throw BadArguments("give either --discs or --all, not both");
    if (nul && json)
        throw BadArguments("give either -0 or --json, not both");
    if (all)
        options.discs = 0;
    else if (!discsGiven && options.onlyDisc > 0)
        options.discs = options.onlyDisc; // disc K needs the K - 1 before it
    if (options.discs > 0 && options.onlyDisc > options.discs)
        throw BadArguments("--disc " + std::to_string(options.onlyDisc) + " lies beyond the " +
                           std::to_string(options.discs) + " discs asked for");
    if (nul && options.onlyDisc == 0 && options.discs != 1)
        throw BadArguments("-0 prints one disc: add --disc K");
    if (options.reserve >= options.target)
        throw BadArguments("--reserve must leave room on the disc: " + std::to_string(options.reserve) + " of " +
                           std::to_string(options.target) + " bytes");
    if (options.filesFrom == "-" && options.sizesFrom == "-")
        throw BadArguments("only one list can come from standard input");
    if (options.listSeparator == '\0' && !options.filesFrom && !options.sizesFrom)
        throw BadArguments("--null-input reads a LIST: add --files-from or --sizes-from");
    if (options.paths.empty() && !options.filesFrom && !options.sizesFrom)
        throw BadArguments("no PATH given (see --help)");
    if (catalogueFormGiven && !options.catalogue)
        throw BadArguments("--catalogue-format needs --catalogue");
    if (options.symbolicLinks && !options.linkDir)
        throw BadArguments("--symlinks needs --link-dir");
    if (options.catalogue && options.catalogue->find("%d") == std::string::npos && options.discs != 1 &&
        options.onlyDisc == 0)
        throw BadArguments("--catalogue: the name needs %d for the number of each disc: " + *options.catalogue);
    options.image = image.value_or(mediumNamed ? ImageForm::iso : ImageForm::none);
    if (options.image == ImageForm::iso && options.capacity() <= isoLeastOverhead())
        throw BadArguments("--image iso: an image takes " + std::to_string(isoLeastOverhead()) +
                           " bytes of its own before any file, more than the " + std::to_string(options.capacity()) +
                           " bytes a disc offers here");
    options.output = nul ? OutputForm::nulPaths : json ? OutputForm::json : OutputForm::list;
    return options;
}
