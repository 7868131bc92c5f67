// A run from GO to its end through the real window: all files listed, a search with its
// interim and final results, Stop, the 255-file refusal, a missing or empty folder, and the
// clicks that must not start a second run.
#include "tests/ui/WindowFixture.h"

#include "platform/Gauge.h"
#include "platform/StatusBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <map>
#include <set>

namespace {

// Returns the first three columns of the top-level row at index. The tests read these as file
// name, folder path and byte size. The index must be below the list's topLevelItemCount, or there
// is no item to read.
QStringList row(const QTreeWidget *list, int index)
{
    const QTreeWidgetItem *item = list->topLevelItem(index);
    return {item->text(0), item->text(1), item->text(2)};
}

// Lists the six inputs the search tests expect to be disabled while a search runs. After a
// normal-mode search every one but precision is enabled again; fast mode re-enables precision too.
std::vector<QWidget *> heldInputs(const TForm1 &form)
{
    return {form.directory, form.size, form.subdirectories, form.fastmode, form.precision, form.ComboBox1};
}

// Moves the unit list one entry: Down for "KB", Up for anything else. The entry it lands on
// therefore depends on the unit selected before the call, which the tests take from a freshly
// shown window.
void setUnit(TForm1 &form, const QString &unit)
{
    form.ComboBox1->setFocus();
    QTest::keyClick(form.ComboBox1, unit == "KB" ? Qt::Key_Down : Qt::Key_Up);
}

} // namespace

// Each private slot is a test function that QTest runs in turn, with init before it and cleanup
// after it. A slot ending in _data supplies the rows that its partner slot is run once for.
class RunControllerTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void allFilesFitAreListedInCatalogueOrder();
    void searchShowsInterimAndFinalResults_data();
    void searchShowsInterimAndFinalResults();
    void stopEndsTheSearch_data();
    void stopEndsTheSearch();
    void highHoldsEveryEventUntilTheWalkEnds();
    void inputMeantForStopIsDroppedWhenAHighSearchReturns_data();
    void inputMeantForStopIsDroppedWhenAHighSearchReturns();
    void busyPointerShowsOnlyOverTheWindowsOwnSurface();
    void refuses255FilesAndAccepts254();
    void missingFolderIsReported();
    void emptyFolder_data();
    void emptyFolder();
    void emptyFieldScansTheRoot();
    void clickDuringPreparationStartsNoSecondRun();
    void enterInTheFolderFieldStartsARun();

private:
    // Rebuilt by init for every test, so no run's results, unit choice or search walk carry over
    // to the next test.
    std::unique_ptr<TForm1> form;
    // Collects the texts of message boxes raised during a test; tests that expect no message check
    // it is empty.
    std::unique_ptr<MessageRecorder> messages;
};

void RunControllerTest::init()
{
    form = showMainWindow();
    messages = std::make_unique<MessageRecorder>();
}

void RunControllerTest::cleanup()
{
    // Tears down in the reverse order of init: the recorder first, then the window.
    messages.reset();
    form.reset();
}

void RunControllerTest::allFilesFitAreListedInCatalogueOrder()
{
    TempFolder folder;
    folder.addFile("a", 100);
    folder.addFile("b", 200);
    folder.addFile("c", 300);
    folder.addFile("empty", 0);
    const QString typed = folder.qpath().chopped(1); // without its "/"
    runOn(*form, typed);

    QVERIFY(messages->texts.isEmpty());
    QCOMPARE(form->directory->text(), folder.qpath());
    // The zero-byte file "empty" is not counted, so three files of 100 + 200 + 300 = 600 bytes are
    // found.
    QCOMPARE(form->filesfound->text(), QString("3"));
    QCOMPARE(form->completesize->text(), QString("600"));
    QCOMPARE(form->requestedsize->text(), QString("681574400"));
    QCOMPARE(form->StatusBar1->currentMessage(), QString("Finished. Result: 600 bytes (3 files)"));
    QVERIFY(form->Gauge1->isVisible());
    QCOMPARE(form->Gauge1->Progress(), 100);
    QCOMPARE(form->Height(), 606);
    QVERIFY(form->ListView1->isVisible());
    // Rows follow the order the folder lists its entries, not creation order, so the expected size
    // is looked up by name for each row.
    const std::vector<std::string> order = folder.listingOrder();
    QCOMPARE(form->ListView1->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromStdString(order[static_cast<std::size_t>(i)]);
        const QString bytes = name == "a" ? "100" : name == "b" ? "200" : "300";
        QCOMPARE(row(form->ListView1, i), (QStringList{name, folder.qpath(), bytes}));
    }
    QCOMPARE(form->Button1->text(), QString("GO"));
    QCOMPARE(form->windowTitle(), QString("ZEPU v0.1"));
    QCOMPARE(pointerOver(form->Label1), Qt::ArrowCursor);
}

void RunControllerTest::searchShowsInterimAndFinalResults_data()
{
    QTest::addColumn<bool>("fast");
    QTest::newRow("normal mode") << false;
    QTest::newRow("fast mode") << true;
}

// Four files of 350, 245, 250 and 100 bytes against 600 bytes: only 350 + 250 reach it.
void RunControllerTest::searchShowsInterimAndFinalResults()
{
    QFETCH(bool, fast);
    TempFolder folder;
    folder.addFile("A", 350);
    folder.addFile("B", 245);
    folder.addFile("C", 250);
    folder.addFile("D", 100);
    setUnit(*form, "KB");
    pasteInto(form->size, "0.5859375");
    QCOMPARE(form->requestedsize->text(), QString("600"));
    if (fast)
        QTest::mouseClick(form->fastmode, Qt::LeftButton);

    // One snapshot per event pump taken while the caption reads "Stop", that is, while the search
    // runs.
    struct Seen {
        int height;
        bool listShown;
        QString status;
    };
    std::vector<Seen> seen;
    // Folded with &= at every pump, so a single pump that finds an input enabled, or one of the
    // three still-allowed buttons disabled, fails the check.
    bool heldWhileSearching = true;
    QString shareWhileSearching;
    auto pumps = atEveryPump([&] {
        if (form->Button1->text() != "Stop")
            return;
        seen.push_back({form->Height(), form->ListView1->isVisible(), form->StatusBar1->currentMessage()});
        // Keeps the last value shown during the search: 600 of the 945 total bytes is 63.49 %.
        shareWhileSearching = form->requestedsize->text();
        for (QWidget *input : heldInputs(*form))
            heldWhileSearching &= !input->isEnabled();
        heldWhileSearching &= form->BitBtn1->isEnabled() && form->Button2->isEnabled() && form->High->isEnabled();
    });
    runOn(*form, folder.qpath());
    pumps.reset();

    QVERIFY(!seen.empty());
    // The first snapshot comes before any interim result: the window is still short and the list
    // hidden. The any_of check below needs some later snapshot with an interim result, the tall
    // window and the list shown.
    QCOMPARE(seen.front().height, 376);
    QVERIFY(!seen.front().listShown);
    QCOMPARE(seen.front().status, QString("Calculating, please wait..."));
    QVERIFY(std::any_of(seen.begin(), seen.end(), [](const Seen &s) {
        return s.status.startsWith("Current Result: ") && s.height == 606 && s.listShown;
    }));
    QVERIFY(heldWhileSearching);
    QCOMPARE(shareWhileSearching, QString("600 (63.49%)"));

    QCOMPARE(form->StatusBar1->currentMessage(),
             QString("Finished. Result: 600 bytes (2 files). 100.00% of maximum reached"));
    QCOMPARE(form->ListView1->topLevelItemCount(), 2);
    std::set<QString> sizes{row(form->ListView1, 0)[2], row(form->ListView1, 1)[2]};
    QCOMPARE(sizes, (std::set<QString>{"350", "250"}));
    QCOMPARE(form->Height(), 606);
    QCOMPARE(form->filesfound->text(), QString("4"));
    QCOMPARE(form->completesize->text(), QString("945"));
    QCOMPARE(form->requestedsize->text(), QString("600"));
    // After a search the caption reads "Go", not the "GO" shown before any run, and the tests
    // compare each form exactly.
    QCOMPARE(form->Button1->text(), QString("Go"));
    for (QWidget *input : heldInputs(*form))
        QCOMPARE(input->isEnabled(), input != form->precision || fast);
    QCOMPARE(form->Gauge1->isVisible(), !fast);
    QCOMPARE(form->fastmodeenabled->isVisible(), fast);
    // Four files make 24 progress steps of 0.01 %; fast mode makes none.
    QCOMPARE(form->windowTitle(), QString(fast ? "ZEPU v0.1" : "0.24% - ZEPU v0.1"));
    // Elapsed time must be shown as two-digit hours, minutes and seconds.
    QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(form->elapsedtime->text()).hasMatch());
    QCOMPARE(pointerOver(form->Label1), Qt::ArrowCursor);
}

void RunControllerTest::stopEndsTheSearch_data()
{
    QTest::addColumn<QString>("utilization");
    QTest::newRow("low") << "low";
    QTest::newRow("normal") << "normal";
}

void RunControllerTest::stopEndsTheSearch()
{
    QFETCH(QString, utilization);
    TempFolder folder;
    folder.addSteppedFiles(12);
    setUnit(*form, "KB");
    pasteInto(form->size, "1");
    QTest::mouseClick(utilization == "low" ? form->Low : form->Normal, Qt::LeftButton);
    form->searchWalk = SearchWalk::literal;

    bool clicked = false;
    auto pumps = atEveryPump([&] {
        // Once the walk has made progress, press Stop like the user would.
        if (!clicked && form->Button1->text() == "Stop" && form->windowTitle().contains("% - ")) {
            clicked = true;
            QTest::mouseClick(form->Button1, Qt::LeftButton);
        }
    });
    runOn(*form, folder.qpath());
    pumps.reset();

    QVERIFY(clicked);
    // The flag set by Stop must still be set after the run returns, and the title must not show
    // full progress.
    QVERIFY(form->breakflag);
    QCOMPARE(form->Button1->text(), QString("Go"));
    QVERIFY(form->StatusBar1->currentMessage().startsWith("Finished. Result: "));
    QVERIFY(form->windowTitle() != "100% - ZEPU v0.1");
    for (QWidget *input : heldInputs(*form))
        QCOMPARE(input->isEnabled(), input != form->precision);
    QCOMPARE(form->requestedsize->text(), QString("1024"));
}

// Chosen while the walk runs, "high" stops all message handling: an event waits until the walk
// has run to its end.
void RunControllerTest::highHoldsEveryEventUntilTheWalkEnds()
{
    TempFolder folder;
    // 0.9 KB is 921.6 bytes, below the 936 bytes of all nine files, so no early exact match ends
    // the walk.
    folder.addSteppedFiles(9); // 936 bytes in all
    setUnit(*form, "KB");
    pasteInto(form->size, "0.9");
    form->searchWalk = SearchWalk::literal;

    QString titleWhenHandled;
    bool switched = false;
    std::unique_ptr<QTimer> pumps;
    pumps = atEveryPump([&] {
        if (switched || form->Button1->text() != "Stop" || !form->windowTitle().contains("% - "))
            return;
        switched = true;
        QTest::mouseClick(form->High, Qt::LeftButton);
        // Queued during the walk. The title it records shows when the queued event was finally
        // handled, and it must read full progress, proving nothing ran until the walk ended.
        QTimer::singleShot(0, [&] { titleWhenHandled = form->windowTitle(); });
    });
    runOn(*form, folder.qpath());
    pumps.reset();

    QVERIFY(switched);
    // Choosing High mid-walk must have set this exact value.
    QCOMPARE(form->frequency, 1010.0L);
    // Waits until the queued lambda has run, since it may only run after runOn has returned.
    QTRY_COMPARE(titleWhenHandled, QString("100% - ZEPU v0.1"));
}

void RunControllerTest::inputMeantForStopIsDroppedWhenAHighSearchReturns_data()
{
    QTest::addColumn<bool>("click");
    QTest::newRow("click on Stop") << true;
    QTest::newRow("Enter") << false;
}

// At "high" the search handles no input: a click on Stop, or Enter, made while it runs waits
// until it returns, and must not then start a second search.
void RunControllerTest::inputMeantForStopIsDroppedWhenAHighSearchReturns()
{
    QFETCH(bool, click);
    TempFolder folder;
    // A 1 KB target against 1045 bytes in all keeps the literal walk going through the stretch in
    // which the input arrives.
    folder.addSteppedFiles(10); // 1045 bytes
    setUnit(*form, "KB");
    pasteInto(form->size, "1");
    QTest::mouseClick(form->High, Qt::LeftButton);
    form->searchWalk = SearchWalk::literal;

    // The search's one pump is over; from here on nothing is handled until it returns. It walks
    // on once the X server has the input.
    bool sent = false;
    // Runs once after the search's single pump. The input is then injected from outside the
    // application, either a mouse move to the Stop button's centre in screen coordinates and a
    // left click, or the Return key. sent records whether injection succeeded.
    form->afterFirstPump = [&] {
        QCOMPARE(form->Button1->text(), QString("Stop"));
        const QPoint stop = form->Button1->mapToGlobal(form->Button1->rect().center());
        sent = sendFromOutside(
            click ? QStringList{"mousemove", QString::number(stop.x()), QString::number(stop.y()), "click", "1"}
                  : QStringList{"key", "Return"});
    };
    // Counts clicks on the button from here on. Only runOn's own click may appear; the held click
    // or Enter must be discarded when the search returns rather than start another run.
    QSignalSpy goClicks(form->Button1, &QPushButton::clicked);
    runOn(*form, folder.qpath());
    form->afterFirstPump = nullptr;

    QVERIFY(sent);
    QCOMPARE(form->Button1->text(), QString("Go"));
    QCOMPARE(form->windowTitle(), QString("100% - ZEPU v0.1"));
    QVERIFY(inputFromOutsideCaughtUp()); // input that was kept would have been handled by now
    QCOMPARE(goClicks.count(), 1);       // the run's own GO
}

// The hourglass of a run shows over the window's surface and what is drawn on it; controls,
// windows of their own, keep their pointers, disabled or not.
void RunControllerTest::busyPointerShowsOnlyOverTheWindowsOwnSurface()
{
    TempFolder folder;
    folder.addSteppedFiles(12);
    setUnit(*form, "KB");
    pasteInto(form->size, "1");
    form->searchWalk = SearchWalk::literal;

    std::map<QString, Qt::CursorShape> during;
    // Samples the pointer shape over named parts of the window. "background" and "group box" are
    // read at fixed points inside the window and the group box; the rest are read over each
    // widget.
    auto lookAround = [this] {
        return std::map<QString, Qt::CursorShape>{{"background", pointerAt(form.get(), QPoint(180, 28))},
                                                  {"banner", pointerOver(form->Label5)},
                                                  {"count label", pointerOver(form->Label9)},
                                                  {"count", pointerOver(form->completesize)},
                                                  {"separator", pointerOver(form->Bevel1)},
                                                  {"gauge", pointerOver(form->Gauge1)},
                                                  {"elapsed time", pointerOver(form->elapsedtime)},
                                                  {"Stop", pointerOver(form->Button1)},
                                                  {"About", pointerOver(form->Button2)},
                                                  {"browse", pointerOver(form->BitBtn1)},
                                                  {"folder field", pointerOver(form->directory)},
                                                  {"size field", pointerOver(form->size)},
                                                  {"unit list", pointerOver(form->ComboBox1)},
                                                  {"check box", pointerOver(form->fastmode)},
                                                  {"precision list", pointerOver(form->precision)},
                                                  {"group box", pointerAt(form->GroupBox1, QPoint(5, 40))},
                                                  {"radio button", pointerOver(form->Low)},
                                                  {"hint label", pointerOver(form->Label16)},
                                                  {"result list", pointerOver(form->ListView1)},
                                                  {"status bar", pointerOver(form->StatusBar1)}};
    };
    auto pumps = atEveryPump([&] {
        // Samples once, as soon as the list is visible during the run, then presses Stop so the
        // run ends.
        if (!during.empty() || form->Button1->text() != "Stop" || !form->ListView1->isVisible())
            return;
        during = lookAround();
        QTest::mouseClick(form->Button1, Qt::LeftButton);
    });
    runOn(*form, folder.qpath());
    pumps.reset();

    QVERIFY(!during.empty());
    const std::set<QString> surface{"background", "banner", "count label", "count",
                                    "separator",  "gauge",  "elapsed time"};
    // During the run, the parts in surface must show the wait cursor and every control the arrow,
    // disabled or not.
    for (const auto &[part, shape] : during)
        QVERIFY2(shape == (surface.contains(part) ? Qt::WaitCursor : Qt::ArrowCursor), qPrintable(part));
    // After the run the busy pointer must be gone everywhere: text fields show the I-beam and
    // everything else the arrow.
    for (const auto &[part, shape] : lookAround())
        QVERIFY2(shape == (part.contains("field") ? Qt::IBeamCursor : Qt::ArrowCursor), qPrintable(part));
}

void RunControllerTest::refuses255FilesAndAccepts254()
{
    TempFolder small;
    small.addFile("a", 100);
    small.addFile("b", 500);
    // A first, accepted run leaves 2 files and 600 bytes on display, so the refused run can be
    // seen not to replace those counts.
    runOn(*form, small.qpath());
    QCOMPARE(form->filesfound->text(), QString("2"));

    TempFolder many;
    for (int i = 0; i < 255; ++i)
        many.addFile("f" + std::to_string(i), 1);
    runOn(*form, many.qpath());
    // Exactly 255 files triggers this message; the text is compared as the window shows it.
    QCOMPARE(messages->texts, QStringList{"This program cannot handle more than 256 files."});
    QCOMPARE(form->filesfound->text(), QString("2"));
    QCOMPARE(form->completesize->text(), QString("600"));
    QCOMPARE(form->requestedsize->text(), QString("681574400"));
    // The refused run clears the list and returns the window to its short, idle state, while the
    // counts from the earlier run stay in place.
    QVERIFY(form->ListView1->isHidden());
    QCOMPARE(form->ListView1->topLevelItemCount(), 0);
    QCOMPARE(form->Height(), 278);
    QCOMPARE(form->StatusBar1->currentMessage(), QString("Waiting in user input..."));
    QCOMPARE(pointerOver(form->Label1), Qt::ArrowCursor);

    // Removing one file leaves 254, which must be accepted without a second message.
    std::remove((many.path() + "f0").c_str());
    runOn(*form, many.qpath());
    QCOMPARE(messages->texts.size(), 1);
    QCOMPARE(form->filesfound->text(), QString("254"));
    QCOMPARE(form->ListView1->topLevelItemCount(), 254);
}

void RunControllerTest::missingFolderIsReported()
{
    runOn(*form, "/nonexistent-zepu-window");
    // The missing path is reported with a "/" appended, left in the field that way, and focus goes
    // back to the field.
    QCOMPARE(messages->texts, QStringList{"/nonexistent-zepu-window/ not found or empty."});
    QCOMPARE(form->directory->text(), QString("/nonexistent-zepu-window/"));
    QCOMPARE(QApplication::focusWidget(), form->directory);
    QCOMPARE(form->filesfound->text(), QString("0"));
    QCOMPARE(form->windowTitle(), QString("ZEPU v0.1"));
    QCOMPARE(pointerOver(form->Label1), Qt::ArrowCursor);
    // A file is no folder either.
    TempFolder folder;
    folder.addFile("plain", 10);
    // A plain file's path is refused the same way, with "/" appended in the message.
    runOn(*form, folder.qpath() + "plain");
    QCOMPARE(messages->texts.size(), 2);
    QCOMPARE(messages->texts.back(), folder.qpath() + "plain/ not found or empty.");
}

void RunControllerTest::emptyFolder_data()
{
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<int>("height");
    QTest::newRow("requested size above 0: the empty list") << "650" << 606;
    // With a requested size of 0 no search is made, so the window stays short. With 650 the search
    // runs and shows the empty list at full height.
    QTest::newRow("requested size 0: no search") << "0" << 278;
}

void RunControllerTest::emptyFolder()
{
    QFETCH(QString, sizeText);
    QFETCH(int, height);
    TempFolder folder;
    // The folder's only entry is zero bytes, so it counts as empty: nothing is found and the
    // requested size is left unchanged.
    folder.addFile("nothing", 0);
    pasteInto(form->size, sizeText);
    const QString requested = form->requestedsize->text();
    runOn(*form, folder.qpath());
    QVERIFY(messages->texts.isEmpty());
    QCOMPARE(form->filesfound->text(), QString("0"));
    QCOMPARE(form->completesize->text(), QString("0"));
    QCOMPARE(form->requestedsize->text(), requested);
    QCOMPARE(form->StatusBar1->currentMessage(), QString("Waiting in user input..."));
    QCOMPARE(form->Height(), height);
    QCOMPARE(form->ListView1->isVisible(), height == 606);
    QCOMPARE(form->ListView1->topLevelItemCount(), 0);
    QCOMPARE(form->Button1->text(), QString("GO"));
    QCOMPARE(pointerOver(form->Label1), Qt::ArrowCursor);
}

void RunControllerTest::emptyFieldScansTheRoot()
{
    form->directory->setFocus();
    QTest::keyClick(form->directory, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->directory, Qt::Key_Delete);
    // setText makes sure the field is empty even if the key clicks left text behind.
    form->directory->setText(QString());
    // Moving focus out of the empty field is enough to make it "/".
    form->Button1->setFocus(); // leaving the empty field already makes it the root
    QCOMPARE(form->directory->text(), QString("/"));
    // Emptied again so that pressing the button itself, not the focus change, must also turn an
    // empty field into the root.
    form->directory->setText(QString());
    QTest::keyClick(form->Button1, Qt::Key_Space);
    QVERIFY(messages->texts.isEmpty());
    QCOMPARE(form->directory->text(), QString("/"));
    // The run on the root must have moved past its processing message.
    QVERIFY(form->StatusBar1->currentMessage() != "Please wait while processing ...");
}

void RunControllerTest::clickDuringPreparationStartsNoSecondRun()
{
    TempFolder folder;
    folder.addFile("a", 100);
    folder.addFile("b", 200);
    folder.addFile("c", 300);
    pasteInto(form->directory, folder.qpath());
    QString captionAtPump;
    // Posted before the run, so handled by the one pump of its preparation.
    QTimer::singleShot(0, [&] {
        captionAtPump = form->Button1->text();
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTest::keyClick(form->Button1, Qt::Key_Return);
    });
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(captionAtPump, QString("GO"));
    // The counts and status match a single run over three files totalling 600 bytes.
    QCOMPARE(form->filesfound->text(), QString("3"));
    QCOMPARE(form->ListView1->topLevelItemCount(), 3);
    QCOMPARE(form->StatusBar1->currentMessage(), QString("Finished. Result: 600 bytes (3 files)"));
}

void RunControllerTest::enterInTheFolderFieldStartsARun()
{
    TempFolder folder;
    folder.addFile("a", 100);
    pasteInto(form->directory, folder.qpath().chopped(1));
    // Return in the folder field starts a run, and the path typed without its trailing "/" gets
    // one.
    QTest::keyClick(form->directory, Qt::Key_Return);
    QCOMPARE(form->directory->text(), folder.qpath());
    QCOMPARE(form->filesfound->text(), QString("1"));
    QCOMPARE(form->StatusBar1->currentMessage(), QString("Finished. Result: 100 bytes (1 files)"));
}

// QTEST_MAIN supplies main, which creates the application object and runs this class's test slots.
QTEST_MAIN(RunControllerTest)
#include "RunControllerTest.moc"
