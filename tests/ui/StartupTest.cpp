// The program's start: title, icon, the two windows in their first state, and a message
// loop that ends when the main window closes, not before a running handler has returned.
#include "app/Startup.h"
#include "platform/Application.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include <QApplication>
#include <QIcon>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowsAreCreatedButNotShown();
    void runShowsTheMainWindowUntilItCloses();
    void closeDuringAPumpingHandlerEndsTheLoopAfterIt();

private:
    // Runs the message loop; gives up after a while so a loop that never ends fails the test.
    static bool runEnds();
};

void StartupTest::initTestCase()
{
    startup::Initialize();
    startup::CreateForms();
}

void StartupTest::cleanupTestCase()
{
    startup::DestroyForms();
    QVERIFY(Form1 == nullptr && Form2 == nullptr);
}

bool StartupTest::runEnds()
{
    bool gaveUp = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&gaveUp] {
        gaveUp = true;
        QApplication::exit(1);
    });
    watchdog.start(20000);
    startup::Run();
    return !gaveUp;
}

void StartupTest::windowsAreCreatedButNotShown()
{
    QCOMPARE(platform::Application::Title(), QString("ZEPU v0.1"));
    const QList<QSize> iconSizes = QApplication::windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(16, 16)));
    QVERIFY(iconSizes.contains(QSize(32, 32)));

    QVERIFY(Form1 != nullptr);
    QVERIFY(Form2 != nullptr);
    QVERIFY(!Form1->isVisible());
    QVERIFY(!Form2->isVisible());
    QVERIFY(Form1->isWindow());
    QVERIFY(Form2->isWindow());
    // The creation handler has run before the first showing.
    QCOMPARE(Form1->maxsize, 681574400.0L);
    QCOMPARE(Form1->frequency, 20000000000.0L);
}

void StartupTest::runShowsTheMainWindowUntilItCloses()
{
    // Changed after creation: were the creation handler run again on showing, it would reset it.
    const long double changedSize = 1234;
    Form1->maxsize = changedSize;
    bool reachedEnd = false;
    QTimer::singleShot(0, Form1, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QCOMPARE(Form1->windowTitle(), QString("ZEPU v0.1"));
        QVERIFY(!Form2->isVisible());
        QCOMPARE(Form1->maxsize, changedSize);

        // The About box comes and goes through the About button without ending the program.
        bool aboutShown = false;
        QTimer::singleShot(0, Form2, [&aboutShown] {
            aboutShown = QTest::qWaitForWindowExposed(Form2);
            QTest::mouseClick(Form2->button1, Qt::LeftButton);
        });
        QTest::mouseClick(Form1->Button2, Qt::LeftButton);
        QVERIFY(aboutShown);
        QVERIFY(!Form2->isVisible());
        // Whatever closing the box left to be done later comes before a marker posted now.
        bool markerHandled = false;
        QTimer::singleShot(0, Form1, [&markerHandled] { markerHandled = true; });
        QTRY_VERIFY(markerHandled);
        QVERIFY(Form1->isVisible());
        reachedEnd = true;
        Form1->close();
    });
    QVERIFY2(runEnds(), "the message loop did not end after the main window closed");
    QVERIFY(reachedEnd);
    QVERIFY(!Form1->isVisible());
    Form1->maxsize = 681574400;
}

void StartupTest::closeDuringAPumpingHandlerEndsTheLoopAfterIt()
{
    // A handler that lets the window handle messages until asked to stop, as a search does.
    bool handlerReturned = false;
    QTimer::singleShot(0, Form1, [&handlerReturned] {
        Form1->breakflag = false;
        QTimer::singleShot(0, Form1, [] { Form1->close(); });
        while (!Form1->breakflag)
            QApplication::processEvents(QEventLoop::AllEvents);
        // Further messages while the handler winds up, as the end of a run shows its result.
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents(QEventLoop::AllEvents);
        handlerReturned = true;
    });
    QVERIFY2(runEnds(), "the message loop did not end after a close inside a handler");
    QVERIFY(handlerReturned);
    QVERIFY(!Form1->isVisible());
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
