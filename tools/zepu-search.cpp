// zepu-search: runs the combination search without a window and prints what the window
// would show, for tracing and measuring the search from outside.
#include "engine/CombinationSearch.h"
#include "engine/DirectoryScan.h"
#include "engine/Factorial.h"
#include "platform/CommandLineRun.h"
#include "platform/Conversions.h"
#include "platform/DirectoryListing.h"
#include "tools/TraceObserver.h"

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

constexpr const char *usage =
    "usage: zepu-search [--walk reduced|literal] [--fast ITEM] [--max SIZE]\n"
    "                   [--folder DIR [--subdirectories]] [SIZE ...]\n"
    "\n"
    "Runs the combination search over a catalogue and prints, one per line, each interim\n"
    "result's status text and its files (0-based catalogue indices, in list order), the\n"
    "final report and its files when there is one, then the application title and the\n"
    "gauge value as the search leaves them.\n"
    "\n"
    "  SIZE ...          the catalogue: file sizes in bytes, whole numbers above 0, at\n"
    "                    most 254 of them, in catalogue order\n"
    "  --folder DIR      the catalogue from a scan of DIR instead (printed first as\n"
    "                    'catalogue: N files, T bytes'); --subdirectories scans below it too\n"
    "  --max SIZE        the requested size in bytes, in the size syntax (default 681574400)\n"
    "  --fast ITEM       fast mode with the precision item ITEM, \"0\" to \"10\"\n"
    "  --walk reduced    the walk that passes blocks of orderings which cannot change\n"
    "                    what is shown, with the same output (the default)\n"
    "  --walk literal    the walk that evaluates every ordering\n"
    "\n"
    "Unlike the window, which lists every file without searching when all of them together\n"
    "stay below the requested size, the tool searches whenever there is at least one file:\n"
    "it is there to trace the search. The search runs without message pumps (utilization\n"
    "high); the literal walk takes n! orderings for n files in normal mode.\n"
    "\n"
    "  --version         print the version\n"
    "\n"
    "Exit status: 0 after a search, 1 when the folder cannot be searched, a folder below\n"
    "it cannot be read in full (the search takes the rest), the output cannot be written or\n"
    "memory runs out, 2 for bad arguments.\n";

struct Arguments {
    long double maxsize = 681574400;
    bool fastmode = false;
    std::string precisionItem = "9";
    std::optional<std::string> folder;
    bool subdirectories = false;
    std::vector<std::int64_t> sizes;
    SearchWalk walk = SearchWalk::reduced;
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
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        const auto value = [&]() -> std::string_view {
            if (index + 1 >= argc)
                throw BadArguments(std::string(argument) + " needs a value");
            return argv[++index];
        };
        if (argument == "--max") {
            const std::string_view text = value();
            const platform::ValResult size = platform::Val(text);
            // Beyond the Extended range the window refuses the size too.
            if (size.errorPosition != 0 || !std::isfinite(size.value))
                throw BadArguments("--max: not a size: " + std::string(text));
            arguments.maxsize = size.value;
        } else if (argument == "--fast") {
            const std::string_view item = value();
            if (!isPrecisionItem(item))
                throw BadArguments("--fast: the precision item must be one of 0 to 10: " + std::string(item));
            arguments.fastmode = true;
            arguments.precisionItem = item;
        } else if (argument == "--folder") {
            arguments.folder = value();
        } else if (argument == "--subdirectories") {
            subdirectoriesGiven = true;
        } else if (argument == "--walk") {
            const std::string_view walk = value();
            if (walk == "reduced")
                arguments.walk = SearchWalk::reduced;
            else if (walk == "literal")
                arguments.walk = SearchWalk::literal;
            else
                throw BadArguments("--walk: unknown walk: " + std::string(walk));
        } else if (argument.starts_with("-")) {
            throw BadArguments("unknown option: " + std::string(argument));
        } else {
            arguments.sizes.push_back(fileSize(argument));
        }
    }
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
    for (int index = 1; index < argc; ++index) {
        if (std::string_view(argv[index]) == "--help") {
            std::cout << usage;
            return 0;
        }
        if (std::string_view(argv[index]) == "--version") {
            std::cout << "zepu-search (ZEPU) " ZEPU_VERSION "\n";
            return 0;
        }
    }
    Arguments arguments;
    try {
        arguments = parse(argc, argv);
    } catch (const BadArguments &error) {
        std::cerr << "zepu-search: " << error.what() << '\n';
        return 2;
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
