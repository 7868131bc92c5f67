// Shows a running search on the main window: title, gauge, elapsed time, status bar, result
// list and window height, with the message pump in between.
#pragma once

#include "engine/FileCatalogue.h"
#include "engine/SearchObserver.h"

class QElapsedTimer;
class TForm1;

class SearchReport : public SearchObserver {
public:
    SearchReport(TForm1 &form, const FileCatalogue &files, const QElapsedTimer &starttime);

    void searchStarted() override;
    void processMessages() override;
    void progressStep(const std::string &title, int gauge) override;
    void showResult(const std::string &statusText, const std::vector<std::uint8_t> &files, bool finalReport) override;
    void setEndTitle(const std::string &title) override;

private:
    void showTitle(const std::string &title);
    void showElapsedTime();

    TForm1 &form;
    const FileCatalogue &files;
    const QElapsedTimer &starttime;
};
