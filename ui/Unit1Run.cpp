// The run behind GO: folder check, scan, totals, then either the listing of every file or
// the combination search; and CleanUp, which takes a shown result down again.
#include "ui/Unit1.h"

#include "engine/ApplicationTitle.h"
#include "engine/DirectoryScan.h"
#include "engine/Factorial.h"
#include "platform/Application.h"
#include "platform/Conversions.h"
#include "platform/DirectoryListing.h"
#include "platform/FileNameText.h"
#include "platform/Gauge.h"
#include "platform/MessageDialog.h"
#include "platform/StatusBar.h"
#include "ui/SearchReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {
std::string fileSystemPath(const QString &text)
{
    return platform::textToFileName(text).toStdString();
}

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}
} // namespace

void TForm1::CleanUp()
{
    setHeight(collapsedHeight);
    ListView1->hide();
    Gauge1->hide();
    fastmodeenabled->hide();
    setCaption(elapsedtime, QStringLiteral("00:00:00"));
    StatusBar1->showMessage(QStringLiteral("Waiting in user input..."));
    if (catalogue) {
        catalogue->totalsize = 0;
        catalogue->filecount = 0;
    }
    Gauge1->setProgress(0);
    breakflag = false;
    ListView1->clear();
}

void TForm1::getfiles(const std::string &path)
{
    ::getfiles(path, subdirectories->isChecked(), *catalogue);
}

void TForm1::Button1Click(QObject *)
{
    if (Button1->text() == QLatin1String("Stop")) {
        breakflag = true;
        return;
    }
    // A click handled by the message pump while a run is being prepared must not start a
    // second run inside the first, whose catalogue is in use.
    if (runInProgress)
        return;

    // An empty field names the root folder.
    QString folder = directory->text();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (folder != directory->text())
        directory->setText(folder);
    if (!platform::DirectoryExists(fileSystemPath(folder))) {
        platform::ShowMessage(folder + QStringLiteral(" not found or empty."));
        directory->setFocus();
        return;
    }

    runInProgress = true;
    startRun(folder);
    if (catalogue->filecount == catalogueStoreLimit) {
        platform::ShowMessage(QStringLiteral("This program cannot handle more than 256 files."));
    } else {
        showTotals();
        if (catalogue->totalsize >= maxsize) {
            // With no file stored there is nothing to search.
            if (catalogue->filecount > 0)
                searchForBestFill();
        } else {
            listAllFiles();
        }
    }
    endRun();
    runInProgress = false;
}

void TForm1::startRun(const QString &folder)
{
    showApplicationTitle(QString::fromLatin1(applicationTitle));
    StatusBar1->showMessage(QStringLiteral("Please wait while processing ..."));
    setWindowPointer(Qt::WaitCursor);
    catalogue = std::make_unique<FileCatalogue>();
    CleanUp();
    platform::Application::ProcessMessages(); // lets the reset window repaint before the scan
    getfiles(fileSystemPath(folder));
}

void TForm1::showTotals()
{
    setCaption(filesfound, fromStd(platform::IntToStr(catalogue->filecount)));
    long double requested = 0;
    const bool requestedIsNumber = platform::StrToFloat(requestedsize->text().toStdString(), requested);
    setCaption(completesize, fromStd(platform::FloatToStr(catalogue->totalsize)));
    // Without a complete size there is no share to show.
    if (requestedIsNumber && catalogue->totalsize > 0) {
        const long double percentage = requested / catalogue->totalsize * 100;
        if (std::isfinite(percentage)) {
            setCaption(requestedsize, requestedsize->text() + QStringLiteral(" (") +
                                          fromStd(platform::FloatToStrF(percentage, 7, 2)) + QStringLiteral("%)"));
        }
    }
    setHeight(collapsedHeight);
    if (fastmode->isChecked())
        fastmodeenabled->show();
    else
        Gauge1->show();
}

void TForm1::searchForBestFill()
{
    stepsize = stepsizeFor(catalogue->filecount);
    StatusBar1->showMessage(QStringLiteral("Calculating, please wait..."));
    Button1->setText(QStringLiteral("Stop"));
    for (QWidget *input :
         std::initializer_list<QWidget *>{directory, size, subdirectories, fastmode, precision, ComboBox1})
        input->setEnabled(false);
    DoPermutation();
    // Input that came while the button read "Stop" was meant for Stop (at "high" all of it
    // waits until now); it must not count as GO once the button reads "Go" again.
    platform::Application::DropPendingInput();
    directory->setEnabled(true);
    size->setEnabled(true);
    subdirectories->setEnabled(true);
    fastmode->setEnabled(true);
    precision->setEnabled(fastmode->isChecked());
    ComboBox1->setEnabled(true);
    Button1->setText(QStringLiteral("Go"));
}

void TForm1::listAllFiles()
{
    const QString status = QStringLiteral("Finished. Result: ") + fromStd(platform::FloatToStr(catalogue->totalsize)) +
                           QStringLiteral(" bytes (") + fromStd(platform::IntToStr(catalogue->filecount)) +
                           QStringLiteral(" files)");
    for (int i = 0; i < catalogue->filecount; ++i) {
        Gauge1->setProgress(100);
        StatusBar1->showMessage(status);
        addResultRow(*catalogue, i);
    }
    ListView1->show();
    setHeight(resultHeight);
}

void TForm1::endRun()
{
    const QString requested = requestedsize->text();
    const auto open = requested.indexOf(QLatin1Char('('));
    if (open >= 0)
        setCaption(requestedsize, requested.left(std::max<qsizetype>(open - 1, 0)));
    setWindowPointer(Qt::ArrowCursor);
    catalogue.reset();
}

void TForm1::DoPermutation()
{
    const SearchSettings settings{maxsize, fastmode->isChecked(), precision->currentText().toStdString(), stepsize,
                                  searchWalk};
    const SearchControl control{breakflag, frequency};
    starttime.start();
    SearchReport report(*this, *catalogue, starttime);
    runCombinationSearch(*catalogue, settings, control, report);
}

void TForm1::addResultRow(const FileCatalogue &files, int index)
{
    const std::string &name = files.filenames[static_cast<std::size_t>(index)];
    const std::string &folder = files.filepaths[static_cast<std::size_t>(index)];
    const QByteArray nameBytes(name.data(), static_cast<qsizetype>(name.size()));
    const QByteArray folderBytes(folder.data(), static_cast<qsizetype>(folder.size()));
    auto *row = new QTreeWidgetItem({QFile::decodeName(nameBytes), QFile::decodeName(folderBytes),
                                     fromStd(platform::IntToStr(files.filesizes[static_cast<std::size_t>(index)]))});
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // The shown texts are decoded for display; opening uses the bytes the listing gave.
    row->setData(0, Qt::UserRole, nameBytes);
    row->setData(1, Qt::UserRole, folderBytes);
    ListView1->addTopLevelItem(row);
}
