// zepu-fill: fills a disc, or disc after disc, as full as possible with the files at the given
// paths, and prints which files go where.
#include "fill/BlockCosts.h"
#include "fill/DiscFiles.h"
#include "fill/DiscImage.h"
#include "fill/DiscPlan.h"
#include "fill/FileList.h"
#include "fill/FillOptions.h"
#include "fill/FolderScan.h"
#include "fill/JolietNames.h"
#include "fill/LinkFolder.h"
#include "fill/PlanCheck.h"
#include "fill/PlanOutput.h"
#include "fill/RunControl.h"
#include "fill/StopSignals.h"
#include "platform/CommandLineRun.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr int exitNotReadInFull = 1; // as find and du
constexpr int exitBadArguments = 2;
constexpr int exitNothingRead = 3;
constexpr int exitBug = 70; // EX_SOFTWARE
constexpr int exitSignalBase = 128;

void warn(const std::string &message)
{
    std::cerr << "zepu-fill: " << message << '\n';
}

int fill(const std::vector<std::string_view> &arguments)
{
    FillOptions options;
    try {
        options = parseFillOptions(arguments);
    } catch (const BadArguments &error) {
        warn(error.what());
        return exitBadArguments;
    }
    if (options.help) {
        std::cout << fillUsage();
        return 0;
    }
    if (options.version) {
        std::cout << "zepu-fill (ZEPU) " ZEPU_VERSION "\n";
        return 0;
    }
    for (const std::string &warning : options.warnings)
        warn(warning);
    RunControl control(options.timeLimit, isatty(STDERR_FILENO) ? &std::cerr : nullptr, options.target,
                       lineEraseFor(std::getenv("TERM")));
    catchStopSignals();

    const auto keepGoing = [] { return stopSignal() == 0; };
    std::vector<FileList> lists;
    try {
        if (options.filesFrom)
            lists.push_back(readFileList(*options.filesFrom, options.listSeparator, false, keepGoing));
        if (options.sizesFrom)
            lists.push_back(readFileList(*options.sizesFrom, options.listSeparator, true, keepGoing));
    } catch (const BadList &error) {
        warn(error.what());
        return exitBadArguments;
    }
    // The link folders of an earlier run inside a PATH are outputs, not files to plan.
    const Catalogue catalogue =
        scanFiles(options.paths, lists,
                  {options.maxDepth, options.keepTogether, options.followLinks, options.excluded, keepGoing,
                   options.linkDir ? linkFolderEntries(*options.linkDir) : nullptr},
                  warn);
    if (const int signal = stopSignal()) {
        warn(stopReason(signal) + " while reading the files: nothing planned");
        return exitSignalBase + signal;
    }
    if (catalogue.readablePaths == 0) {
        warn("nothing could be read");
        return exitNothingRead;
    }

    // Every file asked for is checked before the search, for as many discs as the plan can have.
    const DiscFilesRequest request{options.catalogue,     options.catalogueForm, options.linkDir,
                                   options.symbolicLinks, options.followLinks,   options.sizesFrom.has_value(),
                                   options.force,         options.onlyDisc};
    const bool filesAsked = options.catalogue || options.linkDir;
    if (filesAsked) {
        if (const DiscFilesCheck check = checkDiscFilesBeforeSearch(request, catalogue, options.discs);
            !check.refusal.empty()) {
            warn(check.refusal);
            return exitBadArguments;
        }
    }

    // A time limit that ran out during the scan leaves the quick first fill for every disc.
    control.keepGoing();
    ImagePlanning planning{{}, {options.capacity(), 0, {}}};
    if (options.image == ImageForm::iso)
        planning = isoImagePlanning(catalogue, options.capacity());
    else
        planning.unitCosts = blockRoundedCosts(catalogue, options.block);
    const DiscRule rule = options.sequential ? DiscRule::fullestFirst : DiscRule::fewestDiscs;
    const DiscPlan plan = planDiscs(
        catalogue, std::move(planning.unitCosts), {planning.space, options.discs, rule}, FullestSubsetLimits{},
        {[&] { return control.keepGoing(); }, [&](int disc, std::int64_t fill) { control.improved(disc, fill); },
         [&](int discs, int lowerBound) { control.discCount(discs, lowerBound); }});
    control.clearProgress();
    const bool onImages = options.image == ImageForm::iso;
    const PlanTerms terms{options.capacity(), planning.space.capacity(),
                          onImages ? isoDiscBytes() : blockDiscBytes(options.block), onImages ? isoSectorBytes() : 1};
    if (const std::vector<std::string> faults = planFaults(catalogue, plan, terms); !faults.empty()) {
        warn("bug: the plan fails its check and is not printed; please report it with the command line and these "
             "lines:");
        for (const std::string &fault : faults)
            std::cerr << "  " << fault << '\n';
        return exitBug;
    }

    if (options.onlyDisc > static_cast<int>(plan.discs.size())) {
        warn("--disc " + std::to_string(options.onlyDisc) + ": the plan has " + std::to_string(plan.discs.size()) +
             (plan.discs.size() == 1 ? " disc" : " discs"));
        return exitBadArguments;
    }
    // Checked again for the discs the plan has, before anything is printed.
    DiscFilesCheck check;
    if (filesAsked) {
        check = checkDiscFiles(request, catalogue, plan);
        if (!check.refusal.empty()) {
            warn(check.refusal);
            return exitBadArguments;
        }
    }
    const PlanHeader header{options.target, options.block, options.reserve, options.onlyDisc,
                            options.image == ImageForm::iso};
    switch (options.output) {
    case OutputForm::list:
        writeList(std::cout, catalogue, plan, options.onlyDisc);
        break;
    case OutputForm::nulPaths:
        writeNulPaths(std::cout, catalogue, plan, options.onlyDisc == 0 ? 1 : options.onlyDisc);
        break;
    case OutputForm::json:
        writeJson(std::cout, catalogue, plan, header);
        break;
    }
    std::cout.flush();
    writeSummary(std::cerr, catalogue, plan, header);
    for (std::size_t at = 0; at < plan.discs.size(); ++at)
        if (const auto alike = jolietAlikeNames(catalogue, plan.discs[at].units))
            warn("disc " + std::to_string(at + 1) + ": genisoimage -J refuses " + alike->first + " and " +
                 alike->second + ", alike in their first 64 characters; xorriso builds it");
    // A plan cut short by a signal is printed, but the files asked for are not written; once
    // the plan is whole, a signal stops them before the next catalogue or link folder begins.
    const bool filesSkipped = filesAsked && stopSignal() != 0;
    bool filesCutShort = false;
    if (filesAsked && control.earlyEnd() != EarlyEnd::stopSignal && !filesSkipped) {
        const WrittenDiscFiles written = writeDiscFiles(request, check, catalogue, plan, warn, keepGoing);
        if (written.status != 0)
            return written.status;
        filesCutShort = written.cutShort;
    }
    const int readStatus = catalogue.passedOver > 0 || catalogue.pathsTaken > 0 ? exitNotReadInFull : 0;
    // A signal after the plan was made still ends the run as a signal does, so that whoever sent
    // it does not read success.
    if (control.earlyEnd() != EarlyEnd::stopSignal && stopSignal() != 0) {
        warn(stopReason(stopSignal()) + " after the plan was made: the plan above is whole" +
             (filesSkipped    ? ", the files asked for are not written"
              : filesCutShort ? ", the files asked for are not all written"
                              : ""));
        return exitSignalBase + stopSignal();
    }
    switch (control.earlyEnd()) {
    case EarlyEnd::none:
        return readStatus;
    case EarlyEnd::timeLimit:
        warn("time limit reached: the fills above are the best found in time");
        return readStatus;
    case EarlyEnd::stopSignal:
        warn(stopReason(stopSignal()) + ": the fills above are the best found so far");
        return exitSignalBase + stopSignal();
    }
    return readStatus;
}

} // namespace

int main(int argc, char **argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return platform::runCommandLine("zepu-fill", [&] { return fill(arguments); });
}
