// Entry point of the combination search and the text of its results.
#include "CombinationSearch.h"

#include "Conversions.h"
#include "LiteralWalk.h"
#include "ReducedWalk.h"
#include "SearchRun.h"

#include <cmath>
#include <stdexcept>

void runCombinationSearch(const FileCatalogue &catalogue, const SearchSettings &settings,
                          const SearchControl &control, SearchObserver &observer)
{
    if (catalogue.filecount < 1 || catalogue.filecount >= catalogueStoreLimit)
        throw std::invalid_argument("the search needs 1 to 254 files");
    SearchRun run(catalogue, settings, control, observer);
    run.start();
    if (settings.walk == SearchWalk::literal)
        runLiteralWalk(run);
    else
        runReducedWalk(run);
}

std::string resultStatusText(bool finalReport, long double bestsize, std::size_t fileCount,
                             long double maxsize)
{
    // Whole sizes beyond the 64-bit range only arise from sparse files of exabytes; they
    // are written in the general number format instead of overflowing the integer.
    const bool fitsInteger = std::fabs(bestsize) < 0x1p63L;
    std::string text = finalReport ? "Finished. Result: " : "Current Result: ";
    text += fitsInteger ? platform::IntToStr(std::llrint(bestsize)) : platform::FloatToStr(bestsize);
    text += " bytes (";
    text += platform::IntToStr(static_cast<std::int64_t>(fileCount));
    text += " files). ";
    text += platform::FloatToStrF(bestsize / maxsize * 100, 18, 2);
    text += "% of maximum reached";
    return text;
}
