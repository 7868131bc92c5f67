// zepu-fill: fills a disc, or disc after disc, as full as possible with the files at the given
// paths, and prints which files go where.
#include "fill/DiscPlan.h"
#include "fill/FillOptions.h"
#include "fill/FolderScan.h"
#include "fill/PlanOutput.h"
#include "fill/RunControl.h"

#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr int exitNothingRead = 1;
constexpr int exitBadArguments = 2;
constexpr int exitInterrupted = 130;

void warn(const std::string &message)
{
    std::cerr << "zepu-fill: " << message << '\n';
}

} // namespace

int main(int argc, char **argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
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
    RunControl::catchInterrupt();

    const Catalogue catalogue = scanPaths(options.paths, {options.maxDepth, options.keepTogether}, warn);
    if (catalogue.readablePaths == 0) {
        warn("nothing could be read");
        return exitNothingRead;
    }

    RunControl control(options.timeLimit, isatty(STDERR_FILENO) ? &std::cerr : nullptr, options.target);
    const DiscPlan plan = planDiscs(
        catalogue, blockRoundedCosts(catalogue, options.block), {{options.capacity(), 0, {}}, options.discs},
        FullestSubsetLimits{},
        {[&] { return control.keepGoing(); }, [&](int disc, std::int64_t fill) { control.improved(disc, fill); }});
    control.clearProgress();

    switch (options.output) {
    case OutputForm::list:
        writeList(std::cout, catalogue, plan, options.onlyDisc);
        break;
    case OutputForm::nulPaths:
        writeNulPaths(std::cout, catalogue, plan, options.onlyDisc == 0 ? 1 : options.onlyDisc);
        break;
    case OutputForm::json:
        writeJson(std::cout, catalogue, plan, {options.target, options.block, options.reserve, options.onlyDisc});
        break;
    }
    std::cout.flush();
    writeSummary(std::cerr, catalogue, plan, options.target);
    switch (control.earlyEnd()) {
    case EarlyEnd::none:
        return 0;
    case EarlyEnd::timeLimit:
        warn("time limit reached: the fills above are the best found in time");
        return 0;
    case EarlyEnd::interrupt:
        warn("interrupted: the fills above are the best found so far");
        return exitInterrupted;
    }
    return 0;
}
