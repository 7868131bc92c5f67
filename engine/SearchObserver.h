// How the combination search reports to whoever shows it. The search decides what is
// shown and when; the observer decides how.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SearchObserver {
public:
    virtual ~SearchObserver() = default;

    // The search begins: show the progress height and handle pending messages once.
    virtual void searchStarted() = 0;
    // Handle every pending window message. A handler run here may set the stop flag or
    // change the pump frequency that the search was given by reference.
    virtual void processMessages() = 0;
    // A progress step: the application title, then the window caption, become `title`;
    // the elapsed time is refreshed; the gauge shows `gauge` (0 to 100).
    virtual void progressStep(const std::string &title, int gauge) = 0;
    // A result to show: `statusText` in the status bar and one list row per catalogue
    // index of `files`, in that order. The final report refreshes the elapsed time first.
    virtual void showResult(const std::string &statusText, const std::vector<std::uint8_t> &files,
                            bool finalReport) = 0;
    // The walk ended at 100 %: the application title, then the caption, become `title`.
    virtual void setEndTitle(const std::string &title) = 0;
};
