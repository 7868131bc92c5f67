// The search's titles and result lines, in the platform's number formats.
#include "engine/SearchTexts.h"

#include "engine/ApplicationTitle.h"
#include "platform/Conversions.h"

#include <cmath>
#include <cstdint>

std::string progressTitle(double progress)
{
    return platform::FloatToStrF(progress, 7, 2) + "% - " + applicationTitle;
}

std::string completedTitle()
{
    return std::string("100% - ") + applicationTitle;
}

std::string resultStatusText(bool finalReport, long double bestsize, std::size_t fileCount, long double maxsize)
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
