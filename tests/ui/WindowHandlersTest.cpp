// The main window's other handlers: the folder field and its browse button, fast mode,
// opening a listed file, closing the window and the About box, also during a search. openbox
// runs on the test's X server, for the close request a window manager sends.
#include "tests/ui/WindowFixture.h"

#include "platform/BrowseDirectoryDialog.h"
#include "platform/FileNameText.h"
#include "platform/Gauge.h"
#include "platform/ShellOpen.h"
#include "platform/StatusBar.h"
#include "platform/SystemColours.h"
#include "ui/Unit2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <deque>

#include <sys/stat.h>

namespace {
// What the window system delivers for a double-click: press, release, double-click, release.
void doubleClick(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(widget, button, {}, at);
    QTest::mouseDClick(widget, button, {}, at);
    QTest::mouseRelease(widget, button, {}, at);
}
} // namespace

class WindowHandlersTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enteringTheFolderFieldTakesTheResultDown();
    void leavingTheFolderFieldEndsItWithTheSeparator_data();
    void leavingTheFolderFieldEndsItWithTheSeparator();
    void switchingWindowsNeitherEntersNorLeavesTheField();
    void browseDialogFillsTheFolderField();
    void browsedFolderIsScannedByItsBytes();
    void fastModeSwitchesPrecisionAndItsLabel();
    void doubleClickOpensTheFirstSelectedRow();
    void otherButtonsDoubleClickOpensNothing_data();
    void otherButtonsDoubleClickOpensNothing();
    void fileOfARelativeFolderOpensByItsAbsolutePath_data();
    void fileOfARelativeFolderOpensByItsAbsolutePath();
    void enterInTheListOpensAndStartsNoRun();
    void nothingOpensWithoutASelection();
    void closingWhileIdleClosesAtOnce();
    void closingDuringASearchStopsIt();
    void aboutBoxPausesTheSearchUntilItCloses();
    void closingDuringASearchEndsTheProgramOnceTheSearchReturns_data();
    void closingDuringASearchEndsTheProgramOnceTheSearchReturns(); // runs the main loop: keep last

private:
    // Lists the files of `folder` (all fit under 650 MB).
    void listAll(const TempFolder &folder);
    QRect rowRect(int index) const;

    std::unique_ptr<TForm1> form;
    std::unique_ptr<MessageRecorder> messages;
    std::vector<std::string> opened;
};

void WindowHandlersTest::init()
{
    form = showMainWindow();
    messages = std::make_unique<MessageRecorder>();
    opened.clear();
    platform::setShellOpener([this](const std::string &target) { opened.push_back(target); });
}

void WindowHandlersTest::cleanup()
{
    platform::setShellOpener({});
    platform::BrowseDirectoryDialog::setNextAnswers({});
    messages.reset();
    form.reset();
}

void WindowHandlersTest::listAll(const TempFolder &folder)
{
    runOn(*form, folder.qpath());
    QCOMPARE(form->Height(), 606);
}

QRect WindowHandlersTest::rowRect(int index) const
{
    return form->ListView1->visualItemRect(form->ListView1->topLevelItem(index));
}

void WindowHandlersTest::enteringTheFolderFieldTakesTheResultDown()
{
    TempFolder folder;
    folder.addFile("a", 10);
    listAll(folder);
    form->breakflag = true;
    QTest::mouseClick(form->directory, Qt::LeftButton);
    QCOMPARE(form->Height(), 278);
    QVERIFY(form->ListView1->isHidden());
    QCOMPARE(form->ListView1->topLevelItemCount(), 0);
    QVERIFY(form->Gauge1->isHidden());
    QCOMPARE(form->StatusBar1->currentMessage(), QString("Waiting in user input..."));
    QVERIFY(!form->breakflag);
}

void WindowHandlersTest::leavingTheFolderFieldEndsItWithTheSeparator_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::newRow("folder") << "/tmp"
                            << "/tmp/";
    QTest::newRow("already ended") << "/tmp/"
                                   << "/tmp/";
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("blanks kept") << " /a b "
                                 << " /a b /";
    QTest::newRow("empty becomes the root") << ""
                                            << "/";
}

void WindowHandlersTest::leavingTheFolderFieldEndsItWithTheSeparator()
{
    QFETCH(QString, typed);
    QFETCH(QString, left);
    form->directory->setFocus();
    QTest::keyClick(form->directory, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->directory, Qt::Key_Delete);
    QTest::keyClicks(form->directory, typed);
    QTest::keyClick(form->directory, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->size);
    QCOMPARE(form->directory->text(), left);
}

// Going to another window and back moves the keyboard focus but not the window's own
// active control: the field is neither left nor entered again.
void WindowHandlersTest::switchingWindowsNeitherEntersNorLeavesTheField()
{
    TempFolder folder;
    folder.addFile("a", 10);
    form->directory->setFocus();
    form->directory->setText(folder.qpath().chopped(1));
    QTest::keyClick(form->directory, Qt::Key_Return); // the run leaves its list on view
    QCOMPARE(form->Height(), 606);
    QCOMPARE(QApplication::focusWidget(), form->directory);
    form->directory->setText("/tmp");

    QWidget other;
    other.resize(100, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), form->directory);
    QCOMPARE(form->directory->text(), QString("/tmp"));
    QCOMPARE(form->Height(), 606);
}

void WindowHandlersTest::browseDialogFillsTheFolderField()
{
    std::deque<std::optional<QString>> answers{QString("/tmp/zepu music"), std::nullopt, std::nullopt, QString("/")};
    QStringList preselections;
    platform::BrowseDirectoryDialog::setNextAnswers([&](const QString &preselected) {
        preselections << preselected;
        const std::optional<QString> answer = answers.front();
        answers.pop_front();
        return answer;
    });
    form->directory->setText("/srv/");

    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QCOMPARE(form->directory->text(), QString("/tmp/zepu music/"));
    QCOMPARE(QApplication::focusWidget(), form->BitBtn1);
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton); // cancelled
    QCOMPARE(form->directory->text(), QString("/tmp/zepu music/"));
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton); // cancelled again
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QCOMPARE(form->directory->text(), QString("//"));
    // Each browse opens on the last confirmed folder; a cancel forgets it.
    QCOMPARE(preselections, (QStringList{"", "/tmp/zepu music", "", ""}));
}

// The folder field holds the chosen folder as text; the run turns it back into the same bytes.
void WindowHandlersTest::browsedFolderIsScannedByItsBytes()
{
    TempFolder parent;
    const std::string folder = parent.path() + "caf\xe9";
    QCOMPARE(mkdir(folder.c_str(), 0755), 0);
    parent.addFile("caf\xe9/song", 100);
    platform::BrowseDirectoryDialog::setNextAnswers([&](const QString &) {
        return std::optional<QString>(platform::fileNameToText(QByteArray::fromStdString(folder)));
    });
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(messages->texts.isEmpty());
    QCOMPARE(form->ListView1->topLevelItemCount(), 1);
    QCOMPARE(form->ListView1->topLevelItem(0)->text(0), QString("song"));
    doubleClick(form->ListView1->viewport(), rowRect(0).center());
    QCOMPARE(opened, std::vector<std::string>{folder + "/song"});
}

void WindowHandlersTest::fastModeSwitchesPrecisionAndItsLabel()
{
    auto labelColour = [this] { return form->Label12->palette().color(QPalette::WindowText); };
    QTest::mouseClick(form->fastmode, Qt::LeftButton);
    QVERIFY(form->fastmode->isChecked());
    QVERIFY(form->precision->isEnabled());
    QCOMPARE(labelColour(), platform::clWindowText());
    QTest::keyClick(form->fastmode, Qt::Key_Space);
    QVERIFY(!form->fastmode->isChecked());
    QVERIFY(!form->precision->isEnabled());
    QCOMPARE(labelColour(), platform::clGrayText());
    QVERIFY(platform::clWindowText() != platform::clGrayText());
}

void WindowHandlersTest::doubleClickOpensTheFirstSelectedRow()
{
    TempFolder folder;
    const std::string raw = "\xff\xfe raw";
    folder.addFile(raw, 30);
    folder.addFile("b.txt", 20);
    folder.addFile("c.txt", 10);
    listAll(folder);
    const std::vector<std::string> order = folder.listingOrder();
    QTreeWidget *list = form->ListView1;

    for (int i = 0; i < 3; ++i) {
        doubleClick(list->viewport(), rowRect(i).center());
        QCOMPARE(opened.size(), std::size_t(i + 1));
        QCOMPARE(opened.back(), folder.path() + order[std::size_t(i)]);
    }
    // Rows 2 and 0 selected, 2 first: the first in list order is opened.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect(2).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowRect(0).center());
    QCOMPARE(list->selectedItems().size(), 2);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(opened.back(), folder.path() + order[0]);
}

void WindowHandlersTest::otherButtonsDoubleClickOpensNothing_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void WindowHandlersTest::otherButtonsDoubleClickOpensNothing()
{
    QFETCH(Qt::MouseButton, button);
    TempFolder folder;
    folder.addFile("a", 5);
    listAll(folder);
    QTest::mouseClick(form->ListView1->viewport(), Qt::LeftButton, {}, rowRect(0).center());
    doubleClick(form->ListView1->viewport(), rowRect(0).center(), button);
    QVERIFY(opened.empty());
    doubleClick(form->ListView1->viewport(), rowRect(0).center());
    QCOMPARE(opened.size(), std::size_t(1));
}

void WindowHandlersTest::fileOfARelativeFolderOpensByItsAbsolutePath_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::newRow("named like an option") << "-dash-dir";
    QTest::newRow("named like an address") << "mailto:someone@example.org?subject=hi";
}

void WindowHandlersTest::fileOfARelativeFolderOpensByItsAbsolutePath()
{
    QFETCH(QString, folderName);
    TempFolder parent;
    const std::string name = folderName.toStdString();
    QCOMPARE(mkdir((parent.path() + name).c_str(), 0755), 0);
    parent.addFile(name + "/a.txt", 10);
    // The folder field names the folder relative to the working folder.
    struct WorkingFolder {
        const QString saved = QDir::currentPath();
        ~WorkingFolder() { QDir::setCurrent(saved); }
    } restore;
    QVERIFY(QDir::setCurrent(parent.qpath()));

    runOn(*form, folderName);
    QCOMPARE(form->directory->text(), folderName + "/");
    QCOMPARE(form->ListView1->topLevelItemCount(), 1);
    doubleClick(form->ListView1->viewport(), rowRect(0).center());
    QCOMPARE(opened, std::vector<std::string>{parent.path() + name + "/a.txt"});
}

void WindowHandlersTest::enterInTheListOpensAndStartsNoRun()
{
    TempFolder folder;
    folder.addFile("only", 5);
    listAll(folder);
    QSignalSpy goClicks(form->Button1, &QPushButton::clicked);
    const QString status = form->StatusBar1->currentMessage();
    QTest::mouseClick(form->ListView1->viewport(), Qt::LeftButton, {}, rowRect(0).center());
    QCOMPARE(QApplication::focusWidget(), form->ListView1);
    QTest::keyClick(form->ListView1, Qt::Key_Return);
    QCOMPARE(opened, std::vector<std::string>{folder.path() + "only"});
    QCOMPARE(goClicks.count(), 0);
    QCOMPARE(form->StatusBar1->currentMessage(), status);
    QTest::keyClick(form->ListView1, Qt::Key_A); // other keys open nothing
    QCOMPARE(opened.size(), std::size_t(1));
}

void WindowHandlersTest::nothingOpensWithoutASelection()
{
    TempFolder folder;
    folder.addFile("a", 5);
    folder.addFile("b", 6);
    listAll(folder);
    QTreeWidget *list = form->ListView1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect(0).center());
    // Empty space below the rows: the press there clears the selection.
    const QPoint below(10, list->viewport()->height() - 5);
    doubleClick(list->viewport(), below);
    QVERIFY(list->selectedItems().isEmpty());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(opened.empty());
}

void WindowHandlersTest::closingWhileIdleClosesAtOnce()
{
    form->close();
    QVERIFY(!form->isVisible());
    QVERIFY(form->breakflag);
}

void WindowHandlersTest::closingDuringASearchStopsIt()
{
    TempFolder folder;
    folder.addSteppedFiles(12);
    pasteInto(form->size, "0.001"); // 1048.576 bytes
    form->searchWalk = SearchWalk::literal;
    bool closed = false;
    auto pumps = atEveryPump([&] {
        if (!closed && form->Button1->text() == "Stop" && form->windowTitle().contains("% - ")) {
            closed = true;
            form->close();
        }
    });
    runOn(*form, folder.qpath());
    pumps.reset();
    QVERIFY(closed);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->Button1->text(), QString("Go"));
    QVERIFY(form->StatusBar1->currentMessage().startsWith("Finished. Result: "));
    QVERIFY(form->windowTitle() != "100% - ZEPU v0.1"); // stopped, not walked to its end
}

void WindowHandlersTest::aboutBoxPausesTheSearchUntilItCloses()
{
    TForm2 about;
    Form2 = &about;
    TempFolder folder;
    folder.addSteppedFiles(12);
    pasteInto(form->size, "0.001");
    form->searchWalk = SearchWalk::literal;

    enum class Phase { waiting, aboutOpen, aboutClosed, stopped } phase = Phase::waiting;
    // The search walks only between its pumps: while the click on About that one of them
    // handles has not returned, the search waits, whatever the box's own loop handles.
    bool aboutClickReturned = true;
    bool searchWaitedWhileOpen = false;
    QString titleAtClose;
    auto pumps = atEveryPump([&] {
        if (phase == Phase::waiting && form->Button1->text() == "Stop" && form->windowTitle().contains("% - ")) {
            phase = Phase::aboutOpen;
            QTimer::singleShot(0, [&] {
                QTRY_VERIFY(about.isVisible());
                searchWaitedWhileOpen = !aboutClickReturned;
                titleAtClose = form->windowTitle();
                QTest::mouseClick(about.button1, Qt::LeftButton);
                phase = Phase::aboutClosed;
            });
            aboutClickReturned = false;
            QTest::mouseClick(form->Button2, Qt::LeftButton); // returns once the box has closed
            aboutClickReturned = true;
        } else if (phase == Phase::aboutClosed && form->windowTitle() != titleAtClose) {
            phase = Phase::stopped; // the search walks on after the box closed
            QTest::mouseClick(form->Button1, Qt::LeftButton);
        }
    });
    runOn(*form, folder.qpath());
    pumps.reset();
    Form2 = nullptr;

    QCOMPARE(phase, Phase::stopped);
    QVERIFY(searchWaitedWhileOpen);
    QVERIFY(!about.isVisible());
    QCOMPARE(form->Button1->text(), QString("Go"));
}

void WindowHandlersTest::closingDuringASearchEndsTheProgramOnceTheSearchReturns_data()
{
    QTest::addColumn<bool>("high");
    QTest::newRow("normal: handled at a pump, it stops the search") << false;
    QTest::newRow("high: handled after the search, with its input dropped") << true;
}

// As in the program: the main loop runs, the close comes through the search's pump (or, at
// "high", from the window manager while the search handles nothing), and the loop ends once
// the run has returned.
void WindowHandlersTest::closingDuringASearchEndsTheProgramOnceTheSearchReturns()
{
    QFETCH(bool, high);
    TempFolder folder;
    folder.addSteppedFiles(11);
    pasteInto(form->size, "0.001");
    form->searchWalk = SearchWalk::literal;
    if (high)
        QTest::mouseClick(form->High, Qt::LeftButton);
    bool closed = false;
    bool closeSent = false;
    bool runReturned = false;
    // At "high" the search's one pump is over when the window manager is asked to close the
    // window: the search walks on, handling nothing, once the X server has the request.
    if (high) {
        form->afterFirstPump = [&] {
            closed = true;
            closeSent = sendFromOutside({"key", "alt+F4"});
        };
    }
    auto pumps = atEveryPump([&] {
        if (!high && !closed && form->Button1->text() == "Stop" && form->windowTitle().contains("% - ")) {
            closed = true;
            form->close();
        }
    });
    QTimer::singleShot(0, [&] {
        runOn(*form, folder.qpath());
        runReturned = true;
    });
    bool gaveUp = false;
    QTimer::singleShot(60000, [&gaveUp] {
        gaveUp = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    pumps.reset();
    form->afterFirstPump = nullptr;
    QVERIFY(closed);
    QVERIFY(runReturned);
    QVERIFY(!gaveUp);
    QVERIFY(!form->isVisible());
    QVERIFY(form->StatusBar1->currentMessage().startsWith("Finished. Result: "));
    // Stopped at "normal"; at "high" nothing stops the walk.
    QCOMPARE(form->windowTitle() == "100% - ZEPU v0.1", high);
    QCOMPARE(closeSent, high);
}

QTEST_MAIN(WindowHandlersTest)
#include "WindowHandlersTest.moc"
