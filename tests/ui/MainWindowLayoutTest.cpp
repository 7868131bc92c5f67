// The main window as it stands: its first state, every control's place, text and font, the
// banner rule, tab order, the three heights, the percentage bar and the Enter rules.
#include "tests/ui/WindowFixture.h"

#include "platform/BrowseDirectoryDialog.h"
#include "platform/Gauge.h"
#include "platform/StatusBar.h"
#include "platform/SystemColours.h"
#include "platform/WindowMove.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <map>

// One of the window's drop-down lists, for a row of a table to name.
using DropDown = QComboBox *TForm1::*;
Q_DECLARE_METATYPE(DropDown)

class MainWindowLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshStart();
    void controls_data();
    void controls();
    void bannerInitialsTouchTheirWordsAndTheLineIsCentred();
    void tabOrderSkipsWhatCannotTakeFocus();
    void statusTextsStandWhole_data();
    void statusTextsStandWhole();
    void statusTextTooLongEndsInAnEllipsis();
    void heightsDecideTheVisibleRows_data();
    void heightsDecideTheVisibleRows();
    void collapsedHeightHidesTheCountsEvenWhenShown();
    void resultListColumnsShareTheWidth();
    void gaugeFillsNavyOnWhiteWithItsValueInverted();
    void pressOnTheWindowsSurfaceMovesIt();
    void enterClicksGoUnlessTheControlTakesEnter_data();
    void enterClicksGoUnlessTheControlTakesEnter();
    void enterOnAFocusedPushButtonClicksThatButton();
    void enterInAnOpenDropDownStaysThere();
    void openDropDownsShowTheirRowsAtTheirHeights_data();
    void openDropDownsShowTheirRowsAtTheirHeights();

    void cleanupTestCase();

private:
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TForm1> sample;
};

void MainWindowLayoutTest::init()
{
    form = showMainWindow();
}

void MainWindowLayoutTest::cleanup()
{
    form.reset();
    platform::BrowseDirectoryDialog::setNextAnswers({});
}

void MainWindowLayoutTest::cleanupTestCase()
{
    sample.reset();
}

// Shown, and activated by nobody but itself: first seen collapsed, waiting in the folder field.
void MainWindowLayoutTest::freshStart()
{
    QCOMPARE(form->Height(), 278);
    QCOMPARE(form->height(), 253);
    QCOMPARE(form->width(), 361);
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QCOMPARE(form->windowTitle(), QString("ZEPU v0.1"));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form->palette().color(QPalette::Window), platform::clBtnFace());

    QCOMPARE(QApplication::focusWidget(), form->directory);
    QCOMPARE(form->StatusBar1->currentMessage(), QString("Waiting in user input..."));
    QCOMPARE(form->directory->text(), QString("/"));
    QCOMPARE(form->size->text(), QString("650"));
    QCOMPARE(form->ComboBox1->currentText(), QString("MB"));
    QCOMPARE(form->requestedsize->text(), QString("681574400"));
    QCOMPARE(form->maxsize, 681574400.0L);
    QVERIFY(form->Normal->isChecked());
    QCOMPARE(form->frequency, 20000000000.0L);
    QCOMPARE(form->precision->currentText(), QString("9"));
    QVERIFY(!form->precision->isEnabled());
    QCOMPARE(form->Label12->palette().color(QPalette::WindowText), platform::clGrayText());
    QCOMPARE(form->Button1->text(), QString("GO"));
    QCOMPARE(form->elapsedtime->text(), QString("00:00:00"));
    QVERIFY(form->ListView1->isHidden());
    QVERIFY(form->Gauge1->isHidden());
    QVERIFY(form->fastmodeenabled->isHidden());
    QVERIFY(!form->subdirectories->isChecked());
    QVERIFY(!form->fastmode->isChecked());
}

void MainWindowLayoutTest::controls_data()
{
    QTest::addColumn<QWidget *>("widget");
    QTest::addColumn<QWidget *>("parent");
    QTest::addColumn<QRect>("place"); // width and height 0: sized to its text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family"); // empty: the window's font
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");

    auto row = [](const char *name, QWidget *widget, QWidget *parent, QRect place, const QString &text,
                  const QString &family, int pixels,
                  bool bold) { QTest::newRow(name) << widget << parent << place << text << family << pixels << bold; };
    // The rows need their widgets before init's window exists, so they get a window of their own.
    sample = std::make_unique<TForm1>();
    TForm1 *f = sample.get();
    const QString arial("Liberation Sans");
    row("Label9", f->Label9, f, {8, 248, 0, 0}, "Files found:", arial, 11, false);
    row("filesfound", f->filesfound, f, {72, 248, 0, 0}, "0", arial, 11, false);
    row("Label10", f->Label10, f, {8, 264, 0, 0}, "Complete Size (bytes):", arial, 11, false);
    row("completesize", f->completesize, f, {123, 264, 0, 0}, "0", arial, 11, false);
    row("Label13", f->Label13, f, {8, 280, 0, 0}, "Requested Size (bytes):", arial, 11, false);
    row("requestedsize", f->requestedsize, f, {131, 280, 0, 0}, "681574400", arial, 11, false);
    row("Gauge1", f->Gauge1, f, {8, 311, 297, 17}, "", "", 11, false);
    row("elapsedtime", f->elapsedtime, f, {314, 313, 0, 0}, "00:00:00", "", 11, false);
    row("fastmodeenabled", f->fastmodeenabled, f, {8, 312, 0, 0}, "Fast mode enabled, no status bar available.", arial,
        11, false);
    row("Label12", f->Label12, f, {235, 97, 0, 0}, "precision:", arial, 11, false);
    row("Bevel1", f->Bevel1, f, {0, 232, 361, 9}, "", "", 11, false);
    row("directory", f->directory, f, {16, 32, 121, 20}, "/", arial, 11, false);
    row("size", f->size, f, {16, 72, 65, 21}, "650", arial, 12, false);
    row("ComboBox1", f->ComboBox1, f, {80, 72, 41, 21}, "MB", "", 11, false);
    row("Button1", f->Button1, f, {24, 104, 75, 25}, "GO", arial, 12, true);
    row("subdirectories", f->subdirectories, f, {208, 40, 129, 17}, "include subdirectories", arial, 11, false);
    row("fastmode", f->fastmode, f, {208, 72, 73, 17}, "fast mode", arial, 11, false);
    row("ListView1", f->ListView1, f, {0, 336, 361, 225}, "", arial, 11, false);
    row("BitBtn1", f->BitBtn1, f, {136, 32, 25, 20}, "", "", 11, false);
    row("precision", f->precision, f, {296, 100, 41, 23}, "9", arial, 12, true);
    row("Button2", f->Button2, f, {112, 104, 75, 25}, "About", arial, 12, false);
    row("GroupBox1", f->GroupBox1, f, {8, 136, 345, 89}, " utilization ", arial, 11, false);
    QWidget *g = f->GroupBox1;
    row("Label11", f->Label11, g, {96, 17, 0, 0}, "[windows thinks program is \"dead\", nearly impossible to ", arial,
        9, false);
    row("Label14", f->Label14, g, {80, 35, 3, 12}, "", arial, 9, false);
    row("Label15", f->Label15, g, {96, 30, 0, 0}, "break calculaton]", arial, 9, false);
    row("Label16", f->Label16, g, {96, 48, 0, 0}, "[takes a moment until the program notices break]", arial, 9, false);
    row("Label17", f->Label17, g, {96, 68, 0, 0}, "[always possible to break]", arial, 9, false);
    row("High", f->High, g, {16, 16, 41, 17}, "high", arial, 11, true);
    row("Normal", f->Normal, g, {16, 45, 57, 17}, "normal", arial, 11, true);
    row("Low", f->Low, g, {16, 68, 57, 17}, "low", arial, 11, true);
}

void MainWindowLayoutTest::controls()
{
    QFETCH(QWidget *, widget);
    QFETCH(QWidget *, parent);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);

    QCOMPARE(widget->parentWidget(), parent);
    QCOMPARE(widget->pos(), place.topLeft());
    if (place.width() > 0)
        QCOMPARE(widget->size(), place.size());
    QString shown;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        shown = label->text();
        if (place.width() == 0) // labels size themselves to their text
            QCOMPARE(label->width(), label->sizeHint().width());
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        shown = edit->text();
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        shown = button->text();
    } else if (auto *list = qobject_cast<QComboBox *>(widget)) {
        shown = list->currentText();
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        shown = group->title();
    }
    QCOMPARE(shown, text);
    const QFontInfo font(widget->font());
    if (!family.isEmpty())
        QCOMPARE(font.family(), family);
    else
        QCOMPARE(widget->font(), widget->window()->font());
    QCOMPARE(font.pixelSize(), pixels);
    QCOMPARE(font.bold(), bold);
}

void MainWindowLayoutTest::bannerInitialsTouchTheirWordsAndTheLineIsCentred()
{
    const std::array<std::pair<QLabel *, QLabel *>, 4> words{{{form->Label5, form->Label1},
                                                              {form->Label6, form->Label2},
                                                              {form->Label7, form->Label3},
                                                              {form->Label8, form->Label4}}};
    QString line;
    for (const auto &[initial, rest] : words) {
        QCOMPARE(initial->y(), 5);
        QCOMPARE(rest->y(), 5);
        QCOMPARE(rest->x(), initial->x() + initial->width());
        QCOMPARE(initial->width(), initial->fontMetrics().horizontalAdvance(initial->text()));
        QVERIFY(initial->font().bold());
        QVERIFY(!rest->font().bold());
        QCOMPARE(initial->palette().color(QPalette::WindowText), platform::clMaroon());
        QCOMPARE(QFontInfo(rest->font()).pixelSize(), 15);
        line += (line.isEmpty() ? "" : " ") + initial->text() + rest->text();
    }
    QCOMPARE(line, QString("Zarvo Ebbel Pintra Uskol"));
    for (std::size_t i = 1; i < words.size(); ++i) {
        const int gap = words[i].first->x() - (words[i - 1].second->x() + words[i - 1].second->width());
        QVERIFY2(gap >= 6 && gap <= 9, qPrintable(QString::number(gap)));
    }
    const int left = form->Label5->x();
    const int right = form->Label4->x() + form->Label4->width();
    QVERIFY(qAbs(left - (361 - right)) <= 1);
}

void MainWindowLayoutTest::tabOrderSkipsWhatCannotTakeFocus()
{
    // The list is hidden and the precision list disabled; of the radio buttons only the
    // checked one is a tab stop.
    const QList<QWidget *> expected{form->size,    form->ComboBox1, form->Button1, form->subdirectories, form->fastmode,
                                    form->BitBtn1, form->Button2,   form->Normal,  form->directory};
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Arrow keys move within the group and check the button they reach, which becomes the tab stop.
    QTest::keyClick(form->directory, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form->Normal);
    QTest::keyClick(form->Normal, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), form->Low);
    QVERIFY(form->Low->isChecked());
    QTest::keyClick(form->Low, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->directory);
    QTest::keyClick(form->directory, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form->Low);
}

void MainWindowLayoutTest::statusTextsStandWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("initial") << "Waiting for user input...";
    QTest::newRow("waiting") << "Waiting in user input...";
    QTest::newRow("scanning") << "Please wait while processing ...";
    QTest::newRow("searching") << "Calculating, please wait...";
    // The longest results a run gives short of exabyte folders: a 10-digit byte count, the
    // most files a run takes, and a full fill.
    QTest::newRow("interim result") << "Current Result: 9999999999 bytes (254 files). 100.00% of maximum reached";
    QTest::newRow("final result") << "Finished. Result: 9999999999 bytes (254 files). 100.00% of maximum reached";
    QTest::newRow("all files listed") << "Finished. Result: 9999999999 bytes (254 files)";
}

void MainWindowLayoutTest::statusTextsStandWhole()
{
    QFETCH(QString, text);
    TStatusBar *bar = form->StatusBar1;
    QCOMPARE(QFontInfo(bar->font()).family(), QString("Liberation Sans Narrow"));
    QCOMPARE(QFontInfo(bar->font()).pixelSize(), 11);
    bar->showMessage(text);
    const int width = bar->fontMetrics().horizontalAdvance(text);
    QVERIFY2(width <= bar->textWidth(), qPrintable(QString("%1 pixels for %2").arg(width).arg(bar->textWidth())));
    QCOMPARE(bar->shownText(), text);
    QCOMPARE(bar->toolTip(), QString());
}

void MainWindowLayoutTest::statusTextTooLongEndsInAnEllipsis()
{
    TStatusBar *bar = form->StatusBar1;
    const QString text = "Finished. Result: 9223372036854775807 bytes (254 files). 100.00% of maximum reached";
    bar->showMessage(text);
    QVERIFY(bar->shownText().endsWith(QChar(0x2026)));
    QVERIFY(text.startsWith(bar->shownText().chopped(1)));
    QVERIFY(bar->fontMetrics().horizontalAdvance(bar->shownText()) <= bar->textWidth());
    QCOMPARE(bar->toolTip(), text);
    QCOMPARE(bar->currentMessage(), text);
    // A text that fits again takes the tooltip away.
    bar->showMessage("Waiting in user input...");
    QCOMPARE(bar->toolTip(), QString());
}

void MainWindowLayoutTest::heightsDecideTheVisibleRows_data()
{
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("statusTop");
    QTest::newRow("collapsed") << 278 << 234;
    QTest::newRow("progress") << 376 << 332;
    QTest::newRow("result") << 606 << 562;
}

void MainWindowLayoutTest::heightsDecideTheVisibleRows()
{
    QFETCH(int, outer);
    QFETCH(int, statusTop);
    form->setHeight(outer);
    QCOMPARE(form->Height(), outer);
    QCOMPARE(form->width(), 361);
    QCOMPARE(form->StatusBar1->geometry(), QRect(0, statusTop, 361, 19));
    QCOMPARE(form->minimumSize(), form->maximumSize());
}

void MainWindowLayoutTest::collapsedHeightHidesTheCountsEvenWhenShown()
{
    form->StatusBar1->showMessage(QString());
    form->fastmodeenabled->show(); // below the status bar
    const QImage image = form->grab().toImage();
    QCOMPARE(image.height(), 253);
    // Rows 240 to 252 behind the status bar hold the first count line ("Files found:" at 248).
    for (int y = 240; y < 253; ++y)
        for (int x = 0; x < 120; ++x)
            QVERIFY2(QColor(image.pixel(x, y)).lightness() > 100, qPrintable(QString("%1,%2").arg(x).arg(y)));
}

void MainWindowLayoutTest::resultListColumnsShareTheWidth()
{
    form->setHeight(606);
    form->ListView1->show();
    QTest::qWait(0);
    const int client = form->ListView1->viewport()->width();
    const QHeaderView *header = form->ListView1->header();
    QCOMPARE(header->sectionSize(1), client / 3);
    QCOMPARE(header->sectionSize(2), client / 3);
    QCOMPARE(header->sectionSize(0), client - 2 * (client / 3));
    QCOMPARE(form->ListView1->headerItem()->text(0), QString("Filename"));
    QCOMPARE(form->ListView1->headerItem()->text(1), QString("Path"));
    QCOMPARE(form->ListView1->headerItem()->text(2), QString("Size"));
    QCOMPARE(form->ListView1->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(form->ListView1->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(form->ListView1->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void MainWindowLayoutTest::gaugeFillsNavyOnWhiteWithItsValueInverted()
{
    TGauge &gauge = *form->Gauge1;
    gauge.setProgress(150);
    QCOMPARE(gauge.Progress(), 100);
    gauge.setProgress(-5);
    QCOMPARE(gauge.Progress(), 0);
    gauge.setProgress(50);
    const QImage image = gauge.grab().toImage();
    const int middle = image.height() / 2;
    QCOMPARE(QColor(image.pixel(3, middle)), QColor(0, 0, 128));
    QCOMPARE(QColor(image.pixel(image.width() - 4, middle)), QColor(Qt::white));
    // The text "50%" straddles the fill edge: dark pixels on the white half, light ones on the navy half.
    bool darkOnWhite = false;
    bool lightOnNavy = false;
    for (int x = 1; x < image.width() - 1; ++x) {
        for (int y = 1; y < image.height() - 1; ++y) {
            const QColor pixel(image.pixel(x, y));
            const bool onFill = x < image.width() / 2;
            darkOnWhite |= !onFill && pixel.lightness() < 64;
            lightOnNavy |= onFill && pixel.lightness() > 160;
        }
    }
    QVERIFY(darkOnWhite);
    QVERIFY(lightOnNavy);
}

void MainWindowLayoutTest::pressOnTheWindowsSurfaceMovesIt()
{
    int moves = 0;
    platform::setWindowMover([&moves, this](QWidget *window) {
        QCOMPARE(window, form.get());
        ++moves;
    });
    form->setHeight(376);
    form->Gauge1->show();
    auto pressOn = [&moves](QWidget *widget, QPoint at = QPoint(2, 2)) {
        const int before = moves;
        QTest::mousePress(widget, Qt::LeftButton, {}, at);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
        return moves - before;
    };
    // The window's own surface: background, banner, count labels, separator, gauge.
    QCOMPARE(pressOn(form.get(), QPoint(180, 28)), 1);
    QCOMPARE(pressOn(form->Label5), 1);
    QCOMPARE(pressOn(form->Label2), 1);
    QCOMPARE(pressOn(form->Label9), 1);
    QCOMPARE(pressOn(form->Bevel1), 1);
    QCOMPARE(pressOn(form.get(), form->Gauge1->geometry().center()), 1);
    QCOMPARE(pressOn(form->elapsedtime), 1);
    // Controls keep their own behaviour, the group box and its hint labels included.
    QCOMPARE(pressOn(form->directory), 0);
    QCOMPARE(pressOn(form->GroupBox1, QPoint(200, 80)), 0);
    QCOMPARE(pressOn(form->Label16), 0);
    QCOMPARE(pressOn(form->StatusBar1), 0);
    QTest::mouseClick(form->subdirectories, Qt::LeftButton);
    QVERIFY(form->subdirectories->isChecked());
    QCOMPARE(moves, 7);
    platform::setWindowMover({});
}

void MainWindowLayoutTest::enterClicksGoUnlessTheControlTakesEnter_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("clicksGo");
    QTest::newRow("folder field") << "directory" << 0 << true;
    QTest::newRow("size field") << "size" << 0 << true;
    QTest::newRow("closed unit list") << "ComboBox1" << 0 << true;
    QTest::newRow("check box") << "subdirectories" << 0 << true;
    QTest::newRow("radio button") << "Normal" << 0 << true;
    QTest::newRow("keypad Enter") << "directory" << int(Qt::KeypadModifier) << true;
    QTest::newRow("with Shift") << "directory" << int(Qt::ShiftModifier) << false;
    QTest::newRow("with Ctrl") << "size" << int(Qt::ControlModifier) << false;
    QTest::newRow("with Alt") << "subdirectories" << int(Qt::AltModifier) << false;
}

void MainWindowLayoutTest::enterClicksGoUnlessTheControlTakesEnter()
{
    QFETCH(QString, focused);
    QFETCH(int, modifiers);
    QFETCH(bool, clicksGo);
    const std::map<QString, QWidget *> byName{{"directory", form->directory},
                                              {"size", form->size},
                                              {"ComboBox1", form->ComboBox1},
                                              {"subdirectories", form->subdirectories},
                                              {"Normal", form->Normal}};
    QWidget *target = byName.at(focused);
    // Caption "Stop" makes a click on GO only raise the stop flag, so no run starts here.
    form->Button1->setText("Stop");
    QSignalSpy clicks(form->Button1, &QPushButton::clicked);
    target->setFocus();
    const QString before = target == form->size ? form->size->text() : QString();
    const auto pressed = Qt::KeyboardModifiers::fromInt(static_cast<unsigned>(modifiers));
    QTest::keyClick(target, pressed & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return, pressed);
    QCOMPARE(clicks.count(), clicksGo ? 1 : 0);
    QCOMPARE(form->breakflag, clicksGo);
    if (target == form->size)
        QCOMPARE(form->size->text(), before);
}

void MainWindowLayoutTest::enterOnAFocusedPushButtonClicksThatButton()
{
    int browses = 0;
    platform::BrowseDirectoryDialog::setNextAnswers([&browses](const QString &) -> std::optional<QString> {
        ++browses;
        return std::nullopt;
    });
    form->Button1->setText("Stop");
    QSignalSpy goClicks(form->Button1, &QPushButton::clicked);
    form->BitBtn1->setFocus();
    QTest::keyClick(form->BitBtn1, Qt::Key_Return);
    QCOMPARE(browses, 1);
    QCOMPARE(goClicks.count(), 0);

    form->Button1->setFocus();
    QTest::keyClick(form->Button1, Qt::Key_Return);
    QCOMPARE(goClicks.count(), 1);
}

void MainWindowLayoutTest::enterInAnOpenDropDownStaysThere()
{
    form->Button1->setText("Stop");
    QSignalSpy goClicks(form->Button1, &QPushButton::clicked);
    form->ComboBox1->setFocus();
    QTest::keyClick(form->ComboBox1, Qt::Key_Space); // opens the list
    QTRY_VERIFY(form->ComboBox1->view()->isVisible());
    QTest::keyClick(form->ComboBox1->view(), Qt::Key_Down);
    QTest::keyClick(form->ComboBox1->view(), Qt::Key_Return);
    QTRY_VERIFY(!form->ComboBox1->view()->isVisible());
    QCOMPARE(goClicks.count(), 0);
    QCOMPARE(form->ComboBox1->currentText(), QString("KB"));
}

void MainWindowLayoutTest::openDropDownsShowTheirRowsAtTheirHeights_data()
{
    QTest::addColumn<DropDown>("dropDown");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("visibleRows");
    QTest::newRow("unit list") << &TForm1::ComboBox1 << 13 << 2;
    QTest::newRow("precision list") << &TForm1::precision << 15 << 5;
}

void MainWindowLayoutTest::openDropDownsShowTheirRowsAtTheirHeights()
{
    QFETCH(DropDown, dropDown);
    QFETCH(int, rowHeight);
    QFETCH(int, visibleRows);
    QComboBox *list = (*form).*dropDown;
    list->setEnabled(true);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space); // opens the list
    QTRY_VERIFY(list->view()->isVisible());
    const QAbstractItemView *view = list->view();
    for (int row = 0; row < list->count(); ++row)
        QCOMPARE(view->visualRect(view->model()->index(row, 0)).height(), rowHeight);
    QCOMPARE(view->viewport()->height() / rowHeight, visibleRows);
    QTest::keyClick(list->view(), Qt::Key_Escape);
    QTRY_VERIFY(!list->view()->isVisible());
}

QTEST_MAIN(MainWindowLayoutTest)
#include "MainWindowLayoutTest.moc"
