// Sizes are added in 128 bits: a fault in a sum must not hide behind an overflow.
#include "fill/PlanCheck.h"

#include "fill/image/IsoImageSize.h"
#include "fill/image/IsoRules.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace {

__extension__ typedef __int128 Wide;

std::int64_t narrowed(Wide value)
{
    return static_cast<std::int64_t>(std::min<Wide>(value, std::numeric_limits<std::int64_t>::max()));
}

std::string discName(std::size_t at)
{
    return "disc " + std::to_string(at + 1);
}

template <typename Visit>
void forEachFile(const Catalogue &catalogue, std::span<const int> units, Visit visit)
{
    for (const int unit : units) {
        const Unit &files = catalogue.units[std::size_t(unit)];
        for (int file = files.firstFile; file < files.firstFile + files.fileCount; ++file)
            visit(catalogue.files[std::size_t(file)]);
    }
}

// Every unit on one disc or in one list of units not placed, and the units covering the files
// once each.
void checkEveryFileOnce(const Catalogue &catalogue, const DiscPlan &plan, std::vector<std::string> &faults)
{
    std::vector<int> seen(catalogue.units.size(), 0);
    const auto count = [&](const std::vector<int> &units, const std::string &where) {
        for (const int unit : units) {
            if (unit < 0 || std::size_t(unit) >= seen.size())
                faults.push_back(where + " holds unit " + std::to_string(unit) + ", which does not exist");
            else
                ++seen[std::size_t(unit)];
        }
    };
    for (std::size_t at = 0; at < plan.discs.size(); ++at)
        count(plan.discs[at].units, discName(at));
    count(plan.tooLarge, "the units left out");
    count(plan.unplaced, "the units not placed");
    for (std::size_t unit = 0; unit < seen.size(); ++unit)
        if (seen[unit] != 1)
            faults.push_back("unit " + std::to_string(unit) + " (" + catalogue.unitPath(catalogue.units[unit]) +
                             ") is in the plan " + std::to_string(seen[unit]) + " times");
    std::vector<std::pair<int, int>> spans;
    for (const Unit &unit : catalogue.units)
        spans.emplace_back(unit.firstFile, unit.fileCount);
    std::sort(spans.begin(), spans.end());
    int next = 0;
    for (const auto &[first, length] : spans) {
        if (first != next || length < 0) {
            faults.push_back("the units do not cover the files once each at file " + std::to_string(next));
            return;
        }
        next = first + length;
    }
    if (std::size_t(next) != catalogue.files.size())
        faults.push_back("the units cover " + std::to_string(next) + " of " + std::to_string(catalogue.files.size()) +
                         " files");
}

// No path on the disc twice, and no file where the folder of another goes.
void checkPaths(const Catalogue &catalogue, const Disc &disc, const std::string &name, std::vector<std::string> &faults)
{
    std::unordered_set<std::string> paths;
    forEachFile(catalogue, disc.units, [&](const ScannedFile &file) {
        std::string path = catalogue.discPath(file);
        if (path.empty() || path.starts_with('/') || path.ends_with('/'))
            faults.push_back(name + " has no name for " + catalogue.path(file) + ": \"" + path + "\"");
        if (!paths.insert(std::move(path)).second)
            faults.push_back(name + " holds two files at " + catalogue.discPath(file));
    });
    for (const std::string &path : paths)
        for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            if (paths.contains(path.substr(0, slash)))
                faults.push_back(name + " holds a file at " + path.substr(0, slash) + ", a folder of " + path);
}

void checkDisc(const Catalogue &catalogue, const DiscPlan &plan, const PlanTerms &terms, std::size_t at,
               std::vector<std::string> &faults)
{
    const Disc &disc = plan.discs[at];
    const std::string name = discName(at);
    checkPaths(catalogue, disc, name, faults);
    Wide filesSize = 0;
    int fileCount = 0;
    forEachFile(catalogue, disc.units, [&](const ScannedFile &file) {
        filesSize += file.size;
        ++fileCount;
    });
    if (fileCount != disc.fileCount || filesSize != disc.filesSize)
        faults.push_back(name + " says " + std::to_string(disc.fileCount) + " files of " +
                         std::to_string(disc.filesSize) + " bytes; it holds " + std::to_string(fileCount) + " of " +
                         std::to_string(narrowed(filesSize)));
    Wide costs = 0;
    for (const int unit : disc.units)
        if (std::size_t(unit) < plan.unitCosts.size())
            costs += plan.unitCosts[std::size_t(unit)];
    if (costs != disc.fill)
        faults.push_back(name + " says its fill is " + std::to_string(disc.fill) + "; its units cost " +
                         std::to_string(narrowed(costs)));
    if (disc.fill > terms.costRoom)
        faults.push_back(name + "'s fill " + std::to_string(disc.fill) + " is above the room for it, " +
                         std::to_string(terms.costRoom));
    const std::int64_t bytes = terms.discBytes(catalogue, disc.units);
    if (bytes > terms.room)
        faults.push_back(name + " takes " + std::to_string(bytes) + " bytes, over the room of " +
                         std::to_string(terms.room));
    if (bytes != disc.discSize)
        faults.push_back(name + " says it takes " + std::to_string(disc.discSize) + " bytes; it takes " +
                         std::to_string(bytes));
    if (disc.upperBound < disc.fill)
        faults.push_back(name + "'s fill " + std::to_string(disc.fill) + " is above its proven bound " +
                         std::to_string(disc.upperBound));
}

// A unit left out as larger than a disc is: alone it takes more than the room.
void checkLeftOut(const Catalogue &catalogue, const DiscPlan &plan, const PlanTerms &terms,
                  std::vector<std::string> &faults)
{
    for (const int unit : plan.tooLarge)
        if (terms.discBytes(catalogue, std::span(&unit, 1)) <= terms.room)
            faults.push_back("unit " + std::to_string(unit) + " (" +
                             catalogue.unitPath(catalogue.units[std::size_t(unit)]) +
                             ") is left out as larger than a disc, yet fits on one alone");
}

// An optimal disc is either full, within a step of the room, or has the fullest fill of the
// units on it and after it that fit on a disc: none of those left would fit beside its fill.
void checkOptimalDiscs(const DiscPlan &plan, const PlanTerms &terms, std::vector<std::string> &faults)
{
    std::vector<int> after(plan.unplaced);
    for (std::size_t at = plan.discs.size(); at-- > 0;) {
        const Disc &disc = plan.discs[at];
        const bool full = terms.room - disc.discSize < terms.sizeStep;
        if (disc.fill == disc.upperBound && !full) {
            for (const int unit : after) {
                const std::int64_t cost = plan.unitCosts[std::size_t(unit)];
                if (cost > 0 && Wide(disc.fill) + cost <= terms.costRoom) {
                    faults.push_back(discName(at) + " is called optimal, yet unit " + std::to_string(unit) + " of " +
                                     std::to_string(cost) + " fits beside its fill " + std::to_string(disc.fill));
                    break;
                }
            }
        }
        after.insert(after.end(), disc.units.begin(), disc.units.end());
    }
}

// A lower bound on the disc count is never above a count that holds the units; one called the
// fewest is no lower than the total over the room, and has no two discs that one would hold.
void checkDiscCount(const Catalogue &catalogue, const DiscPlan &plan, const PlanTerms &terms,
                    std::vector<std::string> &faults)
{
    if (plan.lowerBound == 0)
        return;
    const auto discs = static_cast<int>(plan.discs.size());
    if (plan.lowerBound > discs)
        faults.push_back("at least " + std::to_string(plan.lowerBound) + " discs are said to be needed; " +
                         std::to_string(discs) + " hold the units");
    if (!plan.unplaced.empty())
        faults.push_back("a bound on the disc count is given, yet units are not placed");
    if (plan.lowerBound != discs || discs < 2)
        return;
    Wide total = 0;
    for (const Disc &disc : plan.discs)
        total += disc.fill;
    if (total > Wide(terms.costRoom) * discs)
        faults.push_back(std::to_string(discs) + " discs are called the fewest, yet the fills need more");
    // The two emptiest discs are the pair most likely to fit on one.
    std::size_t emptiest = 0;
    std::size_t next = 1;
    for (std::size_t at = 1; at < plan.discs.size(); ++at) {
        if (plan.discs[at].fill < plan.discs[emptiest].fill) {
            next = emptiest;
            emptiest = at;
        } else if (at != emptiest && (next == emptiest || plan.discs[at].fill < plan.discs[next].fill)) {
            next = at;
        }
    }
    const std::size_t byFill[2] = {emptiest, next};
    const Disc &first = plan.discs[byFill[0]];
    const Disc &second = plan.discs[byFill[1]];
    if (Wide(first.fill) + second.fill <= terms.costRoom) {
        std::vector<int> both(first.units);
        both.insert(both.end(), second.units.begin(), second.units.end());
        std::sort(both.begin(), both.end());
        if (terms.discBytes(catalogue, both) <= terms.room)
            faults.push_back(std::to_string(discs) + " discs are called the fewest, yet " + discName(byFill[0]) +
                             " and " + discName(byFill[1]) + " fit on one");
    }
}

} // namespace

DiscBytes blockDiscBytes(std::int64_t block)
{
    return [block](const Catalogue &catalogue, std::span<const int> units) {
        Wide bytes = 0;
        forEachFile(catalogue, units,
                    [&](const ScannedFile &file) { bytes += (Wide(file.size) + block - 1) / block * block; });
        return narrowed(bytes);
    };
}

std::int64_t isoSectorBytes()
{
    return iso::sectorSize;
}

DiscBytes isoDiscBytes()
{
    return [](const Catalogue &catalogue, std::span<const int> units) {
        std::vector<std::string> paths;
        std::vector<const ScannedFile *> files;
        forEachFile(catalogue, units, [&](const ScannedFile &file) {
            paths.push_back(catalogue.discPath(file));
            files.push_back(&file);
        });
        std::vector<ImageEntry> entries;
        entries.reserve(files.size());
        for (std::size_t at = 0; at < files.size(); ++at)
            entries.push_back({paths[at], files[at]->size, files[at]->linkTarget(), files[at]->dataKey});
        return isoImageSize(entries).bytes();
    };
}

std::vector<std::string> planFaults(const Catalogue &catalogue, const DiscPlan &plan, const PlanTerms &terms)
{
    std::vector<std::string> faults;
    if (plan.unitCosts.size() != catalogue.units.size()) {
        faults.push_back("the plan has " + std::to_string(plan.unitCosts.size()) + " costs for " +
                         std::to_string(catalogue.units.size()) + " units");
        return faults;
    }
    checkEveryFileOnce(catalogue, plan, faults);
    if (!faults.empty())
        return faults;
    for (std::size_t at = 0; at < plan.discs.size(); ++at)
        checkDisc(catalogue, plan, terms, at, faults);
    checkLeftOut(catalogue, plan, terms, faults);
    checkOptimalDiscs(plan, terms, faults);
    checkDiscCount(catalogue, plan, terms, faults);
    return faults;
}
