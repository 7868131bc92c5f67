/*
 * Turns the argument list into FillOptions, or throws BadArguments with its control characters
 * escaped. The option table feeds both the help text and platform::readCommandLine.
 * parseFillOptions walks the options read, in order, and converts each value with the helpers here
 * (wholeNumber, byteCount, discSize, seconds). Some choices are only noted in local flags while
 * the loop runs. After the loop, the checks that span several options run, and the defaults that
 * depend on other options are settled: image form, block, disc count and output. --help and
 * --version return at once, skipping every check.
 */
#include "fill/FillOptions.h"

#include "fill/SizeText.h"
#include "fill/image/IsoImageSize.h"
#include "fill/image/IsoRules.h"
#include "platform/CommandLineOptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

// Control characters as \xNN, so that a quoted argument cannot break the line.
std::string withControlsEscaped(const std::string &text)
{
    // Indexed by each half of a byte: a newline, 0x0a, gives digits[0] and digits[10], so "\x0a".
    constexpr std::string_view digits = "0123456789abcdef";
    std::string shown;
    for (const char each : text) {
        const auto byte = static_cast<unsigned char>(each);
        // Only bytes below 0x20 and 0x7f are escaped; bytes above 0x7f, such as the parts of UTF-8
        // names, pass through unchanged.
        if (byte >= 0x20 && byte != 0x7f) {
            shown += each;
        } else {
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 0xf];
        }
    }
    return shown;
}

using platform::CommandLineOption;
using platform::firstLongOnlyId;

// Ids for options with no short letter, counting up from firstLongOnlyId. They share one switch
// with the short letters 's', 'b', 'g' and the rest, so case labels force every id to differ from
// those letters.
enum LongOnly : int {
    reserveOption = firstLongOnlyId,
    imageOption,
    maxDepthOption,
    excludeOption,
    filesFromOption,
    sizesFromOption,
    nullInputOption,
    allOption,
    sequentialOption,
    discOption,
    jsonOption,
    catalogueOption,
    catalogueFormatOption,
    linkDirOption,
    symlinksOption,
    forceOption,
    timeLimitOption,
    helpOption,
    versionOption,
};

// Every option, in the order --help shows them; the media named here are those of media().
constexpr auto optionTable = std::to_array<CommandLineOption>({
    {'s', "size", "SIZE",
     "the disc's size (default 650M): bytes, a number with K, M, G or T (or KiB...TiB: 1K = 1024) or with KB, MB, GB "
     "or TB (1KB = 1000), or a medium:\ncd74 681984000, cd80 737280000, dvd 4700372992\n(4.7G is more), dvd-dl "
     "8543666176, bd25 25025314816,\nbd50 50050629632",
     "Target:"},
    {'b',
     "block",
     "N",
     "round every file up to whole blocks of N bytes (2048 for optical discs); an ISO image keeps its files in "
     "2048-byte sectors itself, so with one N can only be 2048",
     {}},
    {reserveOption, "reserve", "SIZE", "keep SIZE free on every disc, in the same forms as -s (10M)", {}},
    {imageOption,
     "image",
     "iso|none",
     "iso: fit the ISO 9660 image with Rock Ridge and Joliet that xorriso -as mkisofs -r -J and genisoimage -r -J "
     "build, its own file system counted (the default with a medium's name); none: the files' bytes alone (the default "
     "with a size in bytes)",
     {}},
    {maxDepthOption, "max-depth", "N", "read folders at most N levels below a given folder (0: only its own files)",
     "Files:"},
    {'g',
     "keep-together",
     "DEPTH",
     "every folder DEPTH levels below a given folder is one unit: all its files go on the same disc, or none (0: each "
     "given folder); a unit larger than the disc is left out",
     {}},
    {'L',
     "follow",
     {},
     "count a symbolic link as the file it names and read the folder it names (build the image with -f); without it a "
     "link is kept as a link, of no size",
     {}},
    {excludeOption,
     "exclude",
     "GLOB",
     "leave out the files and folders GLOB matches (repeatable): without a /, by their names; with one, by their paths "
     "below the given folder (see the manual)",
     {}},
    {filesFromOption, "files-from", "LIST", "the files named in LIST, one a line (- for stdin)", {}},
    {sizesFromOption,
     "sizes-from",
     "LIST",
     "SIZE<TAB>NAME lines, as du -ab and find -printf '%s\\t%p\\n' print them: files that need not be on this machine",
     {}},
    {nullInputOption, "null-input", {}, "the LIST's entries end with a NUL, not a newline", {}},
    {'n', "discs", "N",
     "fill N discs: disc 1 the fullest of all, disc 2 the fullest of what is left, and so on (default 1)", "Discs:"},
    {allOption,
     "all",
     {},
     "place every unit on the fewest discs, fullest first, and say whether that count is proven the fewest (the search "
     "ends when it is, or after a default effort)",
     {}},
    {sequentialOption,
     "sequential",
     {},
     "with --all: disc after disc as with -n, each the fullest of what is left, until every unit is placed",
     {}},
    {discOption, "disc", "K", "print disc K only", {}},
    {'0',
     "null",
     {},
     "the paths only, each ended by a NUL (one disc, or --disc K)",
     "Output: one line per file on stdout, tab-separated: disc, size in bytes, path (a tab, newline or backslash in a "
     "path as \\t, \\n, \\\\); a summary per disc goes to stderr."},
    {jsonOption,
     "json",
     {},
     "a JSON document with the target, every disc with its fill (the bytes it holds), its files and whether the fill "
     "is proven optimal",
     {}},
    {catalogueOption, "catalogue", "NAME", "one catalogue per disc, %d in NAME its number (disc-%d.list)",
     "Files written (only these, and only when asked):"},
    {catalogueFormatOption,
     "catalogue-format",
     "graft|paths|null",
     "graft (the default): path-on-disc=source lines for xorriso -as mkisofs / genisoimage -graft-points -path-list; "
     "paths: the source paths one a line; null: each ended by a NUL",
     {}},
    {linkDirOption, "link-dir", "DIR", "DIR/disc-N/ per disc with its files as hard links", {}},
    {symlinksOption, "symlinks", {}, "symbolic links in DIR/disc-N/ instead", {}},
    {forceOption, "force", {}, "replace existing catalogues and link folders", {}},
    {timeLimitOption, "time-limit", "SECONDS",
     "end the search that long after the start (reading the files included) with the best fills found; Ctrl-C, "
     "SIGTERM and SIGHUP do the same and exit with 128 + the signal",
     "Search:"},
    {helpOption, "help", {}, "show this text", {}},
    {versionOption, "version", {}, "print the version", {}},
});

// Wrapping is asked for one column narrower, helpWidth - 1.
constexpr std::size_t helpWidth = 80;

const std::string &usageText()
{
    // Built on the first call and kept in a static, so the string_view that fillUsage returns
    // stays valid for the whole run.
    static const std::string text =
        "usage: zepu-fill [OPTIONS] PATH...\n"
        "       zepu-fill [OPTIONS] --files-from LIST | --sizes-from LIST [PATH...]\n\n" +
        platform::wrapText("Fills a disc, or disc after disc, as full as possible with the files found at the PATHs "
                           "(folders are read with every folder below them) or named in a LIST, and prints the files "
                           "of each disc. Short flags combine (-L0) and a long option may be shortened to any "
                           "prefix that names it alone (--seq).",
                           0, helpWidth - 1) +
        "\n" + platform::optionsHelp(optionTable, helpWidth - 1) + "\n" +
        platform::wrapText("Exit status: 0 on success, 1 when a file or folder given could not be read in full (the "
                           "plan holds the rest), the output or a file asked for could not be written or memory ran "
                           "out, 2 for bad arguments or a bad LIST, 3 when nothing given could be read, 128 + the "
                           "signal's number after a stop signal (130 after Ctrl-C); a reader that goes away ends it "
                           "with SIGPIPE (141 in the shell), or with 1 where SIGPIPE is ignored. zepu-fill writes no "
                           "files but those asked for.",
                           0, helpWidth - 1);
    return text;
}

// Reads an int of at least `least`. The sign, the overflow and the trailing text are checked
// separately, so each gets its own message.
int wholeNumber(std::string_view option, std::string_view text, int least)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The "at most" message goes only to a run made entirely of digits: "99999999999" gets it,
    // while "-99999999999" falls through to the general message below.
    if (error == std::errc::result_out_of_range && text.find_first_not_of("0123456789") == std::string_view::npos)
        throw BadArguments(std::string(option) + ": at most " + std::to_string(std::numeric_limits<int>::max()) + ": " +
                           std::string(text));
    // from_chars alone would accept a leading '-' and stop at the first non-digit. "12x" leaves
    // `end` at the 'x' and is rejected, as is "+5", which from_chars does not parse.
    if (text.empty() || text.front() == '-' || error != std::errc() || end != text.data() + text.size() ||
        value < least)
        throw BadArguments(std::string(option) + ": not a whole number of at least " + std::to_string(least) + ": " +
                           std::string(text));
    return value;
}

// `parsed` is the caller's parseByteCount result. An empty optional (text it could not read) and a
// value under `least` both get one message naming the allowed range up to largestSize.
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

// Seconds above 0 and at most longestTimeLimit, written with digits and dots only. The copy gives
// strtod the NUL-terminated string it needs.
double seconds(std::string_view option, std::string_view text)
{
    const std::string copy(text);
    char *end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // strtod also accepts "1e3", "inf", "0x10" and leading spaces; the character check rejects all
    // of them. "." parses nothing, leaving `end` at the start. "0" and "0.0" fail value <= 0.
    if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value) || value <= 0 ||
        copy.find_first_not_of("0123456789.") != std::string::npos)
        throw BadArguments(std::string(option) + ": not a number of seconds above 0: " + copy);
    if (value > longestTimeLimit)
        throw BadArguments(std::string(option) + ": at most " + std::to_string(std::int64_t(longestTimeLimit)) +
                           " seconds (leave it out for no limit): " + copy);
    return value;
}

// The medium names joined by ", " in media()'s order, for the message of a bad -s.
std::string mediaNames()
{
    std::string names;
    for (const Medium &medium : media())
        names += (names.empty() ? "" : ", ") + std::string(medium.name);
    return names;
}

bool isMediumName(std::string_view text)
{
    return std::any_of(media().begin(), media().end(), [&](const Medium &medium) { return medium.name == text; });
}

// parseDiscSize takes either a size or a medium's name; 0 and unreadable text are both rejected
// here.
std::int64_t discSize(std::string_view option, std::string_view text)
{
    const std::optional<std::int64_t> size = parseDiscSize(text);
    if (!size || *size < 1)
        throw BadArguments(std::string(option) + ": not a size from 1 to " + std::to_string(largestSize) +
                           " bytes nor a medium (" + mediaNames() + "): " + std::string(text));
    return *size;
}

// A size in bytes a little above a medium's, with no medium just above it, is most likely the
// medium's name on the box (4.7G for a DVD): it is planned for as given, but said once.
std::optional<std::string> sizeAboveMediumWarning(std::string_view option, std::string_view text, std::int64_t size)
{
    // Whether `larger` exceeds `smaller` by at most a tenth of `smaller`, rounded down. For dvd,
    // 4700372992, the bound is 4700372992 + 470037299 = 5170410291.
    const auto near = [](std::int64_t larger, std::int64_t smaller) { return larger <= smaller + smaller / 10; };
    const Medium *below = nullptr;
    for (const Medium &medium : media()) {
        // A medium at or above the size, and near it, means the size reads as a modest amount
        // below that medium, so nothing is said.
        if (medium.bytes >= size && near(medium.bytes, size))
            return std::nullopt;
        // `below` ends as the last medium, in media()'s order, that is smaller than the size.
        if (medium.bytes < size)
            below = &medium;
    }
    // Example: 4.7G, about 5.05 billion bytes with G as 1024^3, is within the dvd bound above.
    // dvd-dl is too far above it to be near. So the warning names dvd.
    if (below == nullptr || !near(size, below->bytes))
        return std::nullopt;
    return std::string(option) + " " + std::string(text) + " is " + std::to_string(size) + " bytes, more than a " +
           std::string(below->name) + " holds (" + std::to_string(below->bytes) + " bytes: -s " +
           std::string(below->name) + "); planning for " + std::to_string(size) + " bytes";
}

} // namespace

// A view into the static string of usageText, valid for the rest of the run.
std::string_view fillUsage()
{
    return usageText();
}

std::span<const platform::CommandLineOption> fillOptionTable()
{
    return optionTable;
}

// Every message goes through withControlsEscaped, so argument text quoted in it cannot break the
// error line.
BadArguments::BadArguments(const std::string &reason) : std::runtime_error(withControlsEscaped(reason)) {}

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
    // Errors from the shared reader become BadArguments, so callers handle a single exception
    // type.
    platform::ReadCommandLine read;
    try {
        read = platform::readCommandLine(optionTable, arguments);
    } catch (const platform::CommandLineError &error) {
        throw BadArguments(error.what());
    }
    // Choices noted while the loop runs and checked once every option is known, since their
    // meaning depends on options that may come later.
    bool all = false;
    bool mediumNamed = false;
    std::optional<ImageForm> image;
    std::optional<std::string> blockGiven;
    bool catalogueFormGiven = false;
    bool discsGiven = false;
    bool json = false;
    bool nul = false;
    std::optional<std::string> sizeWarning;
    for (const platform::GivenOption &given : read.options) {
        const std::string &name = given.name;
        const std::string &text = given.value;
        switch (given.id) {
        // A later -s replaces an earlier one. mediumNamed and the warning are recomputed each
        // time, so they follow the last -s given.
        case 's':
            options.target = discSize(name, text);
            mediumNamed = isMediumName(text);
            sizeWarning = mediumNamed ? std::nullopt : sizeAboveMediumWarning(name, text, options.target);
            break;
        case 'b':
            options.block = byteCount(name, text, parseByteCount(text), 1);
            // The option as written, kept for the message when an ISO image rejects the block.
            blockGiven = name + " " + text;
            break;
        case imageOption:
            if (text != "iso" && text != "none")
                throw BadArguments("--image: iso or none, not " + text);
            image = text == "iso" ? ImageForm::iso : ImageForm::none;
            break;
        case catalogueOption:
            options.catalogue = text;
            // An empty name is rejected here, since an engaged but empty optional would pass the
            // later checks.
            if (options.catalogue->empty())
                throw BadArguments("--catalogue needs a file name");
            break;
        case catalogueFormatOption:
            if (text == "graft")
                options.catalogueForm = CatalogueForm::graft;
            else if (text == "paths")
                options.catalogueForm = CatalogueForm::paths;
            else if (text == "null")
                options.catalogueForm = CatalogueForm::null;
            else
                throw BadArguments("--catalogue-format: graft, paths or null, not " + text);
            catalogueFormGiven = true;
            break;
        case linkDirOption:
            options.linkDir = text;
            if (options.linkDir->empty())
                throw BadArguments("--link-dir needs a folder");
            break;
        case symlinksOption:
            options.symbolicLinks = true;
            break;
        case forceOption:
            options.force = true;
            break;
        case reserveOption:
            options.reserve = byteCount(name, text, parseByteCount(text), 0);
            break;
        case 'g':
            options.keepTogether = wholeNumber(name, text, 0);
            break;
        case maxDepthOption:
            options.maxDepth = wholeNumber(name, text, 0);
            break;
        case 'n':
            options.discs = wholeNumber(name, text, 1);
            discsGiven = true;
            break;
        case allOption:
            all = true;
            break;
        case sequentialOption:
            options.sequential = true;
            break;
        case discOption:
            options.onlyDisc = wholeNumber(name, text, 1);
            break;
        case '0':
            nul = true;
            break;
        case jsonOption:
            json = true;
            break;
        case 'L':
            options.followLinks = true;
            break;
        case excludeOption:
            // The ExcludePattern constructor throws std::invalid_argument for "" and "/", which
            // name nothing.
            try {
                options.excluded.emplace_back(text);
            } catch (const std::invalid_argument &) {
                throw BadArguments("--exclude: a pattern that names nothing: " + text);
            }
            break;
        case filesFromOption:
        case sizesFromOption: {
            // Picks which field to fill. Giving the same one twice is rejected, but --files-from
            // and --sizes-from may appear together.
            std::optional<std::string> &list = given.id == filesFromOption ? options.filesFrom : options.sizesFrom;
            if (list)
                throw BadArguments(name + " given twice");
            list = text;
            break;
        }
        case nullInputOption:
            options.listSeparator = '\0';
            break;
        case timeLimitOption:
            options.timeLimit = seconds(name, text);
            break;
        // Reached when --help was written as a prefix such as --hel, which the exact search above
        // misses. The options read so far are returned unchecked.
        case helpOption:
            options.help = true;
            return options;
        case versionOption:
            options.version = true;
            return options;
        }
    }
    // The operands not taken as option values become the paths.
    options.paths = std::move(read.operands);
    if (all && discsGiven)
        throw BadArguments("give either --discs or --all, not both");
    if (nul && json)
        throw BadArguments("give either -0 or --json, not both");
    // From here on, a discs value of 0 stands for --all; the check at 650 skips it.
    if (all)
        options.discs = 0;
    else if (!discsGiven && options.onlyDisc > 0)
        options.discs = options.onlyDisc; // disc K needs the K - 1 before it
    // -n 2 --disc 3 asks for a disc that will not be planned.
    if (options.discs > 0 && options.onlyDisc > options.discs)
        throw BadArguments("--disc " + std::to_string(options.onlyDisc) + " lies beyond the " +
                           std::to_string(options.discs) + " discs asked for");
    // -0 prints a single disc, so it needs --disc K unless exactly one disc is planned; with
    // --all, discs is 0 and --disc is required.
    if (nul && options.onlyDisc == 0 && options.discs != 1)
        throw BadArguments("-0 prints one disc: add --disc K");
    // A reserve equal to the target, as with -s 650M --reserve 650M, would leave no byte for
    // files.
    if (options.reserve >= options.target)
        throw BadArguments("--reserve must leave room on the disc: " + std::to_string(options.reserve) + " of " +
                           std::to_string(options.target) + " bytes");
    // Comparing an optional with "-" is true only when it is engaged and holds "-", so a single
    // list from standard input passes.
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
    // A name without %d is allowed only when a single disc's catalogue is written: one disc
    // planned, or --disc K.
    if (options.catalogue && options.catalogue->find("%d") == std::string::npos && options.discs != 1 &&
        options.onlyDisc == 0)
        throw BadArguments("--catalogue: the name needs %d for the number of each disc: " + *options.catalogue);
    // --image as given, or else iso when -s named a medium and none for a size in bytes.
    options.image = image.value_or(mediumNamed ? ImageForm::iso : ImageForm::none);
    if (options.image == ImageForm::iso) {
        // The image lays every file in whole sectors of its own: no other block can hold.
        if (blockGiven && options.block != iso::sectorSize)
            throw BadArguments(*blockGiven + ": an ISO image keeps its files in " + std::to_string(iso::sectorSize) +
                               "-byte sectors; add --image none to round them to " + std::to_string(options.block) +
                               " bytes instead");
        // Also set when -b was left out, so the ISO case always counts whole 2048-byte sectors.
        options.block = iso::sectorSize;
    }
    // Checked after the block is settled, against capacity(): an image whose own overhead fills
    // what a disc offers has no room for any file.
    if (options.image == ImageForm::iso && options.capacity() <= isoLeastOverhead())
        throw BadArguments("--image iso: an image takes " + std::to_string(isoLeastOverhead()) +
                           " bytes of its own before any file, more than the " + std::to_string(options.capacity()) +
                           " bytes a disc offers here");
    // At most one of nul and json is set, which the check at 644 guarantees.
    options.output = nul ? OutputForm::nulPaths : json ? OutputForm::json : OutputForm::list;
    // Added only once every check has passed, so a warning never comes with an error.
    if (sizeWarning)
        options.warnings.push_back(*sizeWarning);
    return options;
}
