// The search's progress and results, written into the main window's controls.
#include "ui/SearchReport.h"

#include "platform/Application.h"
#include "platform/Conversions.h"
#include "platform/Gauge.h"
#include "platform/StatusBar.h"
#include "ui/Unit1.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTreeWidget>

namespace {
constexpr double millisecondsPerDay = 86400000.0;
} // namespace

SearchReport::SearchReport(TForm1 &form_, const FileCatalogue &files_, const QElapsedTimer &starttime_)
    : form(form_), files(files_), starttime(starttime_)
{
}

void SearchReport::searchStarted()
{
    form.setHeight(TForm1::progressHeight);
    platform::Application::ProcessMessages();
    if (form.afterFirstPump)
        form.afterFirstPump();
}

void SearchReport::processMessages()
{
    platform::Application::ProcessMessages();
}

void SearchReport::progressStep(const std::string &title, int gauge)
{
    showTitle(title);
    showElapsedTime();
    form.Gauge1->setProgress(gauge);
}

void SearchReport::showResult(const std::string &statusText, const std::vector<std::uint8_t> &bestfiles,
                              bool finalReport)
{
    if (finalReport)
        showElapsedTime();
    form.StatusBar1->showMessage(QString::fromStdString(statusText));
    form.ListView1->clear();
    for (std::uint8_t index : bestfiles)
        form.addResultRow(files, index);
    form.ListView1->show();
    form.setHeight(TForm1::resultHeight);
}

void SearchReport::setEndTitle(const std::string &title)
{
    showTitle(title);
}

void SearchReport::showTitle(const std::string &title)
{
    form.showApplicationTitle(QString::fromStdString(title));
}

// Measured on a monotonic clock, so a search that runs past midnight shows its true length.
void SearchReport::showElapsedTime()
{
    const double days = static_cast<double>(starttime.elapsed()) / millisecondsPerDay;
    TForm1::setCaption(form.elapsedtime, QString::fromStdString(platform::TimeToStr(days)));
}
