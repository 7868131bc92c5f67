// Every pass rebuilds its ordering and refills it from the first position, as written.
#include "tests/engine/StraightforwardSearch.h"

#include "engine/ApplicationTitle.h"
#include "engine/SearchTexts.h"
#include "platform/Conversions.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// Round(stepcounter) mod Round(frequency) = 0, with the high setting and the frequencies
// that have no usable rounding never pumping.
bool pumpDue(long double stepcounter, long double frequency)
{
    if (frequency == 1010 || !(std::fabs(frequency) < 0x1p63L))
        return false;
    const std::int64_t divisor = std::llrint(frequency);
    return divisor != 0 && std::llrint(stepcounter) % divisor == 0;
}

} // namespace

void runStraightforwardSearch(const FileCatalogue &catalogue, const SearchSettings &settings,
                              const SearchControl &control, SearchObserver &observer)
{
    const int filecount = catalogue.filecount;
    const long double maxsize = settings.maxsize;

    long double threshold = 0;
    if (settings.fastmode) {
        const long double p = settings.precisionItem == "10" ? 9.9L : std::stoi(settings.precisionItem);
        threshold = (p / 10 + 99) * (maxsize / 100);
    }
    observer.searchStarted();

    std::vector<std::uint8_t> permutation(std::size_t(filecount) + 1);
    std::vector<std::uint8_t> indexmap(std::size_t(filecount) + 1);
    for (int k = 0; k <= filecount; ++k) {
        permutation[std::size_t(k)] = std::uint8_t(k);
        indexmap[std::size_t(k)] = std::uint8_t(k - 1);
    }
    std::vector<std::uint8_t> ordering(std::size_t(filecount) + 1);
    long double fillsize = 0;
    long double bestsize = 0;
    std::vector<std::uint8_t> bestfiles;
    long double stepcounter = 0;
    double progress = 0;
    bool morepermutations = true;

    while (morepermutations) {
        if (pumpDue(stepcounter, control.frequency))
            observer.processMessages();
        if (control.breakflag)
            break;
        if (settings.fastmode) {
            if (fillsize > threshold)
                break;
        } else {
            stepcounter = stepcounter + 1;
            if (stepcounter >= settings.stepsize) {
                if (progress < 100)
                    progress = double(static_cast<long double>(progress) + 0.01L);
                const std::string title = platform::FloatToStrF(progress, 7, 2) + "% - " + applicationTitle;
                observer.progressStep(title, int(std::llrint(progress)));
                stepcounter = 0;
            }
        }

        for (int i = 1; i <= filecount; ++i)
            ordering[std::size_t(i)] = indexmap[permutation[std::size_t(i)]];

        fillsize = 0;
        int taken = 0;
        while (taken < filecount) {
            const long double next =
                fillsize + static_cast<long double>(catalogue.filesizes[ordering[std::size_t(taken + 1)]]);
            if (!(next <= maxsize))
                break;
            fillsize = next;
            ++taken;
        }

        if (fillsize > bestsize) {
            bestsize = fillsize;
            bestfiles.assign(ordering.begin() + 1, ordering.begin() + 1 + taken);
            if (fillsize > maxsize / 100 * 90)
                observer.showResult(resultStatusText(false, bestsize, bestfiles.size(), maxsize), bestfiles, false);
        }

        int j = filecount - 1;
        while (permutation[std::size_t(j)] > permutation[std::size_t(j + 1)])
            --j;
        morepermutations = j > 0;
        int i = filecount;
        while (permutation[std::size_t(i)] <= permutation[std::size_t(j)])
            --i;
        std::swap(permutation[std::size_t(j)], permutation[std::size_t(i)]);
        for (int low = j + 1, high = filecount; low < high; ++low, --high)
            std::swap(permutation[std::size_t(low)], permutation[std::size_t(high)]);
    }

    if (bestsize != 0)
        observer.showResult(resultStatusText(true, bestsize, bestfiles.size(), maxsize), bestfiles, true);
    if (std::llrint(progress) == 100)
        observer.setEndTitle(std::string("100% - ") + applicationTitle);
}
