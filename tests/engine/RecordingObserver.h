// A search observer that writes down everything the search shows, in order, and can act
// inside the message pump the way the window's handlers do.
#pragma once

#include "engine/SearchObserver.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RecordingObserver : public SearchObserver {
public:
    // Every call as one line: "started", "pump", "step <gauge> <title>",
    // "interim <text> | <files>", "final <text> | <files>", "end <title>".
    std::vector<std::string> events;
    int pumps = 0;
    int steps = 0;
    // Runs inside the n-th pump (counted from 1), as a handler would.
    std::function<void(int pump)> duringPump;
    // Runs while the n-th result (counted from 1) is shown.
    std::function<void(int result)> duringResult;
    int resultsShown = 0;

    void searchStarted() override { events.push_back("started"); }
    void processMessages() override
    {
        ++pumps;
        events.push_back("pump");
        if (duringPump)
            duringPump(pumps);
    }
    void progressStep(const std::string &title, int gauge) override
    {
        ++steps;
        events.push_back("step " + std::to_string(gauge) + " " + title);
    }
    void showResult(const std::string &statusText, const std::vector<std::uint8_t> &files, bool finalReport) override
    {
        std::string line = (finalReport ? "final " : "interim ") + statusText + " |";
        for (const std::uint8_t index : files)
            line += " " + std::to_string(index);
        events.push_back(line);
        ++resultsShown;
        if (duringResult)
            duringResult(resultsShown);
    }
    void setEndTitle(const std::string &title) override { events.push_back("end " + title); }

    // The events other than pumps and steps: what the status bar, the list and the end
    // title show.
    std::vector<std::string> results() const
    {
        std::vector<std::string> shown;
        for (const std::string &event : events)
            if (event.starts_with("interim") || event.starts_with("final") || event.starts_with("end"))
                shown.push_back(event);
        return shown;
    }
    // The title of the last progress step, or "" when there was none.
    std::string lastStepTitle() const
    {
        for (auto event = events.rbegin(); event != events.rend(); ++event)
            if (event->starts_with("step "))
                return event->substr(event->find(' ', 5) + 1);
        return "";
    }
};
