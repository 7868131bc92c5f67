// Printing the search's results for zepu-search.
#include "tools/TraceObserver.h"

#include "engine/ApplicationTitle.h"

TraceObserver::TraceObserver(std::ostream &out) : out_(out), title_(applicationTitle) {}

void TraceObserver::progressStep(const std::string &title, int gauge)
{
    title_ = title;
    gauge_ = gauge;
}

void TraceObserver::showResult(const std::string &statusText, const std::vector<std::uint8_t> &files, bool)
{
    out_ << statusText << '\n' << "files:";
    for (const std::uint8_t index : files)
        out_ << ' ' << int(index);
    // A pipe sees each result while the search goes on, and a killed run keeps what it showed.
    out_ << '\n' << std::flush;
}

void TraceObserver::setEndTitle(const std::string &title)
{
    title_ = title;
}
