// The search observer of zepu-search: prints each result as the window would show it and
// keeps the application title and the gauge for the end.
#pragma once

#include "engine/SearchObserver.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class TraceObserver : public SearchObserver {
public:
    explicit TraceObserver(std::ostream &out);

    void searchStarted() override {}
    void processMessages() override {}
    void progressStep(const std::string &title, int gauge) override;
    // The status text, then "files:" with the listed rows' catalogue indices in list order.
    void showResult(const std::string &statusText, const std::vector<std::uint8_t> &files, bool finalReport) override;
    void setEndTitle(const std::string &title) override;

    // The application title, "ZEPU v0.1" until the search changes it.
    const std::string &title() const { return title_; }
    int gauge() const { return gauge_; }

private:
    std::ostream &out_;
    std::string title_;
    int gauge_ = 0;
};
