// Shows the main window at its three heights, filled as a run would leave it, and saves a
// screenshot of each from the X server: collapsed.png, progress.png, result.png.
#include "platform/Application.h"
#include "platform/Gauge.h"
#include "platform/StatusBar.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>

namespace {

bool saveShot(TForm1 &form, const QString &path)
{
    QTest::qWait(200); // let the X server draw what the window painted
    const QRect frame = form.frameGeometry();
    const QPixmap shot = form.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    return shot.save(path);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zepu-window-poses <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    platform::Application::setTitle(QStringLiteral("ZEPU v0.1"));
    TForm1 form;
    form.show(); // it asks to be activated, which collapses it
    if (!QTest::qWaitForWindowActive(&form))
        return 1;
    bool saved = saveShot(form, out.filePath(QStringLiteral("collapsed.png")));

    // A search under way: counts, share, gauge, elapsed time, inputs held.
    TForm1::setCaption(form.filesfound, QStringLiteral("12"));
    TForm1::setCaption(form.completesize, QStringLiteral("1363148800"));
    TForm1::setCaption(form.requestedsize, QStringLiteral("681574400 (50.00%)"));
    TForm1::setCaption(form.elapsedtime, QStringLiteral("00:01:07"));
    form.Gauge1->setProgress(37);
    form.Gauge1->show();
    form.Button1->setText(QStringLiteral("Stop"));
    form.StatusBar1->showMessage(QStringLiteral("Calculating, please wait..."));
    form.setWindowTitle(QStringLiteral("37.00% - ZEPU v0.1"));
    form.setHeight(376);
    saved = saveShot(form, out.filePath(QStringLiteral("progress.png"))) && saved;

    // The result of that search.
    for (int i = 0; i < 4; ++i)
        form.ListView1->addTopLevelItem(
            new QTreeWidgetItem({QStringLiteral("track%1.ogg").arg(i + 1), QStringLiteral("/home/user/music/"),
                                 QString::number(170000000 + i)}));
    form.ListView1->show();
    form.Gauge1->setProgress(100);
    form.Button1->setText(QStringLiteral("Go"));
    form.StatusBar1->showMessage(
        QStringLiteral("Finished. Result: 680000006 bytes (4 files). 99.77% of maximum reached"));
    form.setWindowTitle(QStringLiteral("100% - ZEPU v0.1"));
    form.setHeight(606);
    saved = saveShot(form, out.filePath(QStringLiteral("result.png"))) && saved;
    return saved ? 0 : 1;
}
