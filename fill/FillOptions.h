// zepu-fill's command line: what the user asked for, or why it cannot be done.
#pragma once

#include "fill/DiscCatalogue.h"
#include "fill/ExcludePattern.h"
#include "platform/CommandLineOptions.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class OutputForm { list, nulPaths, json };
// What a disc holds: the files' bytes alone, or the ISO 9660 image the image makers build.
enum class ImageForm { none, iso };

struct FillOptions {
    std::int64_t target = 681574400; // 650 MB, as in the window
    std::int64_t block = 1;          // every file rounded up to whole blocks of this
    std::int64_t reserve = 0;        // kept free on every disc
    ImageForm image = ImageForm::none;
    std::optional<std::string> catalogue; // written per disc, "%d" its number
    CatalogueForm catalogueForm = CatalogueForm::graft;
    std::optional<std::string> linkDir; // DIR/disc-N/ per disc
    bool symbolicLinks = false;
    bool force = false;              // over existing catalogues and link folders
    std::optional<int> keepTogether; // folder depth whose folders are units
    std::optional<int> maxDepth;     // folder levels read below a given folder
    int discs = 1;                   // 0: until every unit is placed
    bool sequential = false;         // with discs == 0: disc after disc rather than the fewest
    int onlyDisc = 0;                // the disc to print; 0 prints every disc
    OutputForm output = OutputForm::list;
    std::optional<double> timeLimit; // seconds
    std::vector<std::string> paths;
    bool followLinks = false;             // -L: a link counts as what it names
    std::vector<ExcludePattern> excluded; // --exclude, in the order given
    std::optional<std::string> filesFrom; // a list of files on this machine
    std::optional<std::string> sizesFrom; // a list of sizes and names
    char listSeparator = '\n';            // '\0' with --null-input
    bool help = false;
    bool version = false;
    std::vector<std::string> warnings; // one line each, said before the run: a doubtful but usable size

    std::int64_t capacity() const { return target - reserve; }
};

// The reason is one line whatever the arguments quoted in it hold: their control characters are
// shown as \xNN.
class BadArguments : public std::runtime_error {
public:
    explicit BadArguments(const std::string &reason);
};

// The arguments after the program's name, read as GNU tools read them (see
// platform/CommandLineOptions.h): "-s SIZE", "-sSIZE", "--size SIZE", "--size=SIZE", "--si=SIZE";
// "--" ends the options, and everything else is a path. Throws BadArguments with a one-line reason.
FillOptions parseFillOptions(std::span<const std::string_view> arguments);

// The --help text, within 80 columns.
std::string_view fillUsage();

// Every option, as the parser reads it and --help shows it.
std::span<const platform::CommandLineOption> fillOptionTable();
