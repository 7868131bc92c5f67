// zepu-fill: fills a disc, or disc after disc, as full as possible with the files at the given
// paths, and prints which files go where.
#include "fill/BlockCosts.h"
#include "fill/DiscFiles.h"
#include "fill/DiscImage.h"
#include "fill/DiscPlan.h"
#include "fill/FileList.h"
#include "fill/FillOptions.h"
#include "fill/FolderScan.h"
#include "fill/PlanOutput.h"
#include "fill/RunControl.h"
#include "fill/StopSignals.h"
#include "platform/CommandLineRun.h"

#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr int exitNotReadInFull = 1; // as find and du
constexpr int exitBadArguments = 2;
constexpr int exitNothingRead = 3;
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
    RunControl control(options.timeLimit, isatty(STDERR_FILENO) ? &std::cerr : nullptr, options.target);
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
    const Catalogue catalogue =
        scanFiles(options.paths, lists,
                  {options.maxDepth, options.keepTogether, options.followLinks, options.excluded, keepGoing}, warn);
    if (const int signal = stopSignal()) {
        warn(stopReason(signal) + " while reading the files: nothing planned");
        return exitSignalBase + signal;
    }
    if (catalogue.readablePaths == 0) {
        warn("nothing could be read");
        return exitNothingRead;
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

    if (options.onlyDisc > static_cast<int>(plan.discs.size())) {
        warn("--disc " + std::to_string(options.onlyDisc) + ": the plan has " + std::to_string(plan.discs.size()) +
             (plan.discs.size() == 1 ? " disc" : " discs"));
        return exitBadArguments;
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
    // A plan cut short by a signal is printed, but the files asked for are not written; nor are
    // they once a signal has come while the plan was printed.
    const bool signalledBeforeFiles = stopSignal() != 0;
    const bool filesSkipped = signalledBeforeFiles && (options.catalogue || options.linkDir);
    if (control.earlyEnd() != EarlyEnd::stopSignal && !signalledBeforeFiles) {
        const DiscFilesRequest request{options.catalogue,     options.catalogueForm, options.linkDir,
                                       options.symbolicLinks, options.force,         options.onlyDisc};
        if (const int written = writeDiscFiles(request, catalogue, plan, warn))
            return written;
    }
    const int readStatus = catalogue.passedOver > 0 ? exitNotReadInFull : 0;
    // A signal after the plan was made still ends the run as a signal does, so that whoever sent
    // it does not read success.
    if (control.earlyEnd() != EarlyEnd::stopSignal && stopSignal() != 0) {
        warn(stopReason(stopSignal()) + " after the plan was made: the plan above is whole" +
             (filesSkipped ? ", the files asked for are not written" : ""));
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
