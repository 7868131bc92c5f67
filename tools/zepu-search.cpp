// zepu-search: runs the combination search without a window and prints what the window
// would show, for tracing and measuring the search from outside.
#include "engine/CombinationSearch.h"
#include "engine/DirectoryScan.h"
#include "engine/Factorial.h"
#include "platform/CommandLineOptions.h"
#include "platform/CommandLineRun.h"
#include "platform/Conversions.h"
#include "platform/DirectoryListing.h"
#include "tools/TraceObserver.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum LongOnly : int {
    walkOption = platform::firstLongOnlyId,
    fastOption,
    maxOption,
    folderOption,
    subdirectoriesOption,
    helpOption,
    versionOption
};

constexpr auto optionTable = std::to_array<platform::CommandLineOption>({
    {folderOption,
     "folder",
     "DIR",
     "take the catalogue from a scan of DIR instead of SIZEs, as the window scans it (printed first as 'catalogue: N "
     "files, T bytes')",
     {}},
    {subdirectoriesOption, "subdirectories", {}, "with --folder: scan every folder below DIR too", {}},
    {maxOption,
     "max",
     "SIZE",
     "the requested size in bytes (default 681574400), a number as the window's size field takes it (1e3 is 1000)",
     {}},
    {fastOption, "fast", "ITEM", "fast mode with the precision item ITEM, 0 to 10", {}},
    {walkOption,
     "walk",
     "reduced|literal",
     "reduced (the default): the walk that passes blocks of orderings which cannot change what is shown; literal: the "
     "one that evaluates every ordering; both print the same",
     {}},
    {helpOption, "help", {}, "show this text", {}},
    {versionOption, "version", {}, "print the version", {}},
});

constexpr std::size_t helpWidth = 79;

std::string usage()
{
    return "usage: zepu-search [--walk reduced|literal] [--fast ITEM] [--max SIZE]\n"
           "                   [--folder DIR [--subdirectories]] [SIZE ...]\n\n" +
           platform::wrapText("Runs the combination search of the ZEPU window over a catalogue of file sizes and "
                              "prints, one per line, each interim result's status text and its files (0-based "
                              "catalogue indices), the final report and its files, then the window's title and the "
                              "progress gauge as the search leaves them.",
                              0, helpWidth) +
           "\n  SIZE ...                the catalogue: file sizes in bytes, whole numbers\n"
           "                          above 0, at most 254 of them, in catalogue order\n" +
           platform::optionsHelp(optionTable, helpWidth) + "\n" +
           platform::wrapText("Unlike the window, which lists every file without searching when all of them together "
                              "stay below the requested size, zepu-search searches whenever there is at least one "
                              "file. The window's utilization level is high: the search is never paused for the "
                              "window to respond. The literal walk takes n! orderings for n files in normal mode.",
                              0, helpWidth) +
           "\n" +
           platform::wrapText("Exit status: 0 after a search, 1 when the folder cannot be searched, a folder below it "
                              "cannot be read in full (the search takes the rest), the output cannot be written or "
                              "memory runs out, 2 for bad arguments; a reader that goes away ends it with SIGPIPE "
                              "(141 in the shell), or with 1 where SIGPIPE is ignored.",
                              0, helpWidth);
}

struct Arguments {
    long double maxsize = 681574400;
    bool fastmode = false;
    std::string precisionItem = "9";
    std::optional<std::string> folder;
    bool subdirectories = false;
    std::vector<std::int64_t> sizes;
    SearchWalk walk = SearchWalk::reduced;
    bool help = false;
    bool version = false;
};

class BadArguments : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool isPrecisionItem(std::string_view text)
{
    for (int item = 0; item <= 10; ++item)
        if (text == std::to_string(item))
            return true;
    return false;
}

std::int64_t fileSize(std::string_view text)
{
    std::int64_t size = 0;
    const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (!digitsOnly || error != std::errc() || end != text.data() + text.size() || size <= 0)
        throw BadArguments("a file size must be a whole number of bytes above 0 and below 2^63: " + std::string(text));
    return size;
}

Arguments parse(int argc, char **argv)
{
    Arguments arguments;
    bool subdirectoriesGiven = false;
    const std::vector<std::string_view> words(argv + 1, argv + argc);
    platform::ReadCommandLine read;
    try {
        read = platform::readCommandLine(optionTable, words);
    } catch (const platform::CommandLineError &error) {
        throw BadArguments(error.what());
    }
    for (const platform::GivenOption &given : read.options) {
        const std::string &text = given.value;
        switch (given.id) {
        case maxOption: {
            const platform::ValResult size = platform::Val(text);
            // Beyond the Extended range the window refuses the size too.
            if (size.errorPosition != 0 || !std::isfinite(size.value))
                throw BadArguments("--max: not a size: " + text);
            arguments.maxsize = size.value;
            break;
        }
        case fastOption:
            if (!isPrecisionItem(text))
                throw BadArguments("--fast: the precision item must be one of 0 to 10: " + text);
            arguments.fastmode = true;
            arguments.precisionItem = text;
            break;
        case folderOption:
            arguments.folder = text;
            break;
        case subdirectoriesOption:
            subdirectoriesGiven = true;
            break;
        case walkOption:
            if (text == "reduced")
                arguments.walk = SearchWalk::reduced;
            else if (text == "literal")
                arguments.walk = SearchWalk::literal;
            else
                throw BadArguments("--walk: unknown walk: " + text);
            break;
        case helpOption:
            arguments.help = true;
            return arguments;
        case versionOption:
            arguments.version = true;
            return arguments;
        }
    }
    for (const std::string &operand : read.operands)
        arguments.sizes.push_back(fileSize(operand));
    if (subdirectoriesGiven && !arguments.folder)
        throw BadArguments("--subdirectories needs --folder");
    if (arguments.folder && !arguments.sizes.empty())
        throw BadArguments("give either --folder or sizes, not both");
    if (arguments.sizes.size() > catalogueStoreLimit - 1)
        throw BadArguments("at most 254 sizes");
    arguments.subdirectories = subdirectoriesGiven;
    return arguments;
}

// How far the catalogue could be built.
enum class CatalogueRead { refused, whole, partly };

// Fills the catalogue; refused, with the message printed, when there is nothing to search.
CatalogueRead buildCatalogue(const Arguments &arguments, FileCatalogue &catalogue)
{
    if (!arguments.folder) {
        for (const std::int64_t size : arguments.sizes) {
            catalogue.filesizes[catalogue.filecount++] = size;
            catalogue.totalsize += static_cast<long double>(size);
        }
        return CatalogueRead::whole;
    }
    std::string path = *arguments.folder;
    if (!path.ends_with('/'))
        path += '/';
    if (!platform::DirectoryExists(path)) {
        std::cerr << path << " not found or empty.\n";
        return CatalogueRead::refused;
    }
    // The scan passes over what it cannot read; here each such folder is named. The one asked
    // for is an error, one below it leaves the search to the rest, as find and du do.
    bool topNotRead = false;
    bool belowNotRead = false;
    getfiles(path, arguments.subdirectories, catalogue, [&](const std::string &folder, int error) {
        if (error == ENOMEM)
            throw std::bad_alloc();
        std::cerr << "zepu-search: cannot read folder " << folder << ": " << std::strerror(error) << '\n';
        (folder == path ? topNotRead : belowNotRead) = true;
    });
    if (topNotRead)
        return CatalogueRead::refused;
    if (catalogue.filecount == catalogueStoreLimit) {
        std::cerr << "This program cannot handle more than 256 files.\n";
        return CatalogueRead::refused;
    }
    std::cout << "catalogue: " << int(catalogue.filecount) << " files, " << platform::FloatToStr(catalogue.totalsize)
              << " bytes" << std::endl;
    return belowNotRead ? CatalogueRead::partly : CatalogueRead::whole;
}

int search(int argc, char **argv)
{
    platform::setDecimalSeparator(".");
    Arguments arguments;
    // --help and --version answer whatever else is there.
    for (int index = 1; index < argc; ++index) {
        arguments.help = arguments.help || std::string_view(argv[index]) == "--help";
        arguments.version = arguments.version || std::string_view(argv[index]) == "--version";
    }
    try {
        if (!arguments.help && !arguments.version)
            arguments = parse(argc, argv);
    } catch (const BadArguments &error) {
        std::cerr << "zepu-search: " << error.what() << '\n';
        return 2;
    }
    if (arguments.help) {
        std::cout << usage();
        return 0;
    }
    if (arguments.version) {
        std::cout << "zepu-search (ZEPU) " ZEPU_VERSION "\n";
        return 0;
    }

    // The scan's catalogue is too large for the stack.
    const auto catalogue = std::make_unique<FileCatalogue>();
    const CatalogueRead read = buildCatalogue(arguments, *catalogue);
    if (read == CatalogueRead::refused)
        return 1;

    TraceObserver observer(std::cout);
    if (catalogue->filecount > 0) {
        SearchSettings settings;
        settings.maxsize = arguments.maxsize;
        settings.fastmode = arguments.fastmode;
        settings.precisionItem = arguments.precisionItem;
        settings.stepsize = stepsizeFor(catalogue->filecount);
        settings.walk = arguments.walk;
        const bool breakflag = false;
        const long double frequency = 1010; // high: the tool has no messages to handle
        runCombinationSearch(*catalogue, settings, SearchControl{breakflag, frequency}, observer);
    }
    std::cout << "title: " << observer.title() << '\n' << "gauge: " << observer.gauge() << '\n';
    return read == CatalogueRead::whole ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return platform::runCommandLine("zepu-search", [&] { return search(argc, argv); });
}
