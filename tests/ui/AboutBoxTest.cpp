// The About box: its design, its keys, its place under a window manager (openbox runs on the
// test's X server), and its two links.
#include "platform/Application.h"
#include "platform/ShellOpen.h"
#include "ui/AboutLinks.h"
#include "ui/Unit2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
// How long the window manager may take to frame, move, minimise or restore the box: on a
// loaded machine it can be seconds.
constexpr int windowManagerTimeout = 30000;

// Maps a small window of the test's own, away from the box, and waits until it is shown. The
// window manager deals with requests in the order they come, so by then it has dealt with all
// that was asked of it before, and what came of that has reached the program.
bool windowManagerCaughtUp(const QScreen *screen)
{
    QWidget marker;
    marker.setWindowFlags(Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    marker.setAttribute(Qt::WA_ShowWithoutActivating);
    marker.setGeometry(QRect(screen->availableGeometry().bottomRight() - QPoint(40, 40), QSize(8, 8)));
    marker.show();
    return QTest::qWaitForWindowExposed(&marker, windowManagerTimeout);
}
} // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void frameAndBackground();
    void windowSystemShowsTheCaptionAsItStands();
    void labelsStandAtTheirPlaces_data();
    void labelsStandAtTheirPlaces();
    void linkLabelsJoinTheirSentences();
    void logoIsCoveredByTheLaterLabels();
    void onlyTheCloseButtonTakesTheFocus();
    void keysOnTheCloseButton_data();
    void keysOnTheCloseButton();
    void closeBoxInTheTitleBarCloses();
    void firstShowingIsCentredByItsFrame();
    void laterShowingKeepsTheMovedPlace();
    void minimisedByTheWindowManagerItComesBack();
    void linksHandTheirAddressToTheShell();

private:
    // Shows the box modally, runs `whileShown` once it is on screen and returns the modal
    // result; closes the box afterwards if it is still open.
    int showModally(const std::function<void()> &whileShown);
    QLabel *label(const QString &name) const;
    bool frameIsCentred() const;

    std::unique_ptr<TForm2> box;
    std::vector<std::string> opened;
};

void AboutBoxTest::init()
{
    box = std::make_unique<TForm2>();
    opened.clear();
    platform::setShellOpener([this](const std::string &target) { opened.push_back(target); });
}

void AboutBoxTest::cleanup()
{
    platform::setShellOpener({});
    box.reset();
}

int AboutBoxTest::showModally(const std::function<void()> &whileShown)
{
    QTimer::singleShot(0, box.get(), [this, whileShown] {
        if (QTest::qWaitForWindowExposed(box.get(), windowManagerTimeout))
            whileShown();
        else
            QTest::qFail("the About box was not shown", __FILE__, __LINE__);
        if (box->isVisible())
            box->done(-1);
    });
    return box->exec();
}

QLabel *AboutBoxTest::label(const QString &name) const
{
    const std::map<QString, QLabel *> labels{{"Image1", box->Image1}, {"Label1", box->Label1}, {"Label2", box->Label2},
                                             {"Label3", box->Label3}, {"Label4", box->Label4}, {"Label5", box->Label5},
                                             {"Label6", box->Label6}};
    return labels.at(name);
}

bool AboutBoxTest::frameIsCentred() const
{
    const QPoint offCentre = box->frameGeometry().center() - box->screen()->availableGeometry().center();
    return qAbs(offCentre.x()) <= 1 && qAbs(offCentre.y()) <= 1;
}

void AboutBoxTest::frameAndBackground()
{
    QCOMPARE(box->windowTitle(), QString("ZEPU v0.1 - About"));
    QCOMPARE(box->size(), QSize(331, 195));
    QCOMPARE(box->minimumSize(), box->maximumSize());
    const Qt::WindowFlags flags = box->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    QVERIFY(!box->testAttribute(Qt::WA_QuitOnClose));

    const QImage picture = box->grab().toImage();
    QCOMPARE(picture.pixelColor(325, 5), QColor(Qt::black));
    QCOMPARE(picture.pixelColor(5, 140), QColor(Qt::black));
    QCOMPARE(picture.pixelColor(320, 190), QColor(Qt::black));
}

void AboutBoxTest::windowSystemShowsTheCaptionAsItStands()
{
    // With the application title set, as after start-up, nothing may be appended to the caption.
    platform::Application::setTitle(QStringLiteral("ZEPU v0.1"));
    showModally([&] {
        QProcess xdotool;
        xdotool.start("xdotool", {"getwindowname", QString::number(box->winId())});
        QVERIFY(xdotool.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed(), QString("ZEPU v0.1 - About"));
    });
}

void AboutBoxTest::labelsStandAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characterHeight");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("link");
    QTest::addColumn<QColor>("colour");
    const QColor silver(192, 192, 192);
    const QColor blue(0, 0, 255);
    QTest::newRow("Label1") << "Label1" << QPoint(224, 24) << 18 << "Version v0.1" << 13 << true << false << silver;
    QTest::newRow("Label3") << "Label3" << QPoint(16, 83) << 15 << "For updates visit" << 12 << false << false
                            << QColor(Qt::white);
    QTest::newRow("Label4") << "Label4" << QPoint(16, 112) << 15
                            << "Do not hesitate to                   for any suggestions." << 12 << false << false
                            << QColor(Qt::white);
    QTest::newRow("Label5") << "Label5" << QPoint(113, 83) << 15 << QString(webAddress) << 12 << true << true << blue;
    QTest::newRow("Label6") << "Label6" << QPoint(119, 112) << 15 << "mail me" << 12 << true << true << blue;
    // The note's last row lies below the client area and is cut off.
    QTest::newRow("Label2") << "Label2" << QPoint(16, 185) << 11 << "Freeware - free to use and to pass on." << 9
                            << false << false << silver;
}

void AboutBoxTest::labelsStandAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(int, height);
    QFETCH(QString, text);
    QFETCH(int, characterHeight);
    QFETCH(bool, bold);
    QFETCH(bool, link);
    QFETCH(QColor, colour);
    const QLabel *control = label(name);

    QCOMPARE(control->pos(), place);
    QCOMPARE(control->height(), height);
    QCOMPARE(control->text(), text);
    QCOMPARE(control->width(), control->fontMetrics().horizontalAdvance(text));
    QCOMPARE(control->font().pixelSize(), characterHeight);
    QCOMPARE(control->font().bold(), bold);
    QCOMPARE(control->font().underline(), link);
    QCOMPARE(control->cursor().shape(), link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QCOMPARE(control->palette().color(QPalette::WindowText), colour);
    QVERIFY(control->autoFillBackground());
    QCOMPARE(control->palette().color(QPalette::Window), QColor(Qt::black));
}

void AboutBoxTest::linkLabelsJoinTheirSentences()
{
    // "mail me" covers the run of 19 spaces in Label4 and nothing of its words.
    const QString lead = "Do not hesitate to";
    QCOMPARE(box->Label4->text().size(), 57);
    QCOMPARE(box->Label4->text().mid(lead.size(), 19), QString(19, ' '));
    const QFontMetrics metrics = box->Label4->fontMetrics();
    const int gapStart = box->Label4->x() + metrics.horizontalAdvance(lead);
    const int gapEnd = box->Label4->x() + metrics.horizontalAdvance(lead + QString(19, ' '));
    QVERIFY2(box->Label6->x() > gapStart, qPrintable(QString::number(gapStart)));
    QVERIFY2(box->Label6->geometry().right() < gapEnd, qPrintable(QString::number(gapEnd)));

    // The web address follows "For updates visit" on its line.
    QVERIFY(box->Label5->x() > box->Label3->geometry().right());
    QCOMPARE(box->Label5->y(), box->Label3->y());
    QVERIFY(box->Label5->geometry().right() < box->width());
}

void AboutBoxTest::logoIsCoveredByTheLaterLabels()
{
    const QPixmap logo = box->Image1->pixmap();
    QCOMPARE(logo.size(), QSize(198, 85));
    QCOMPARE(box->Image1->geometry(), QRect(0, 0, 201, 89));
    QCOMPARE(box->Image1->pos(), QPoint(0, 0));
    const QImage logoImage = logo.toImage();
    const QImage picture = box->grab().toImage();

    // Above the labels the logo shows unscaled; in their rows they paint black over it.
    int coveredPixels = 0;
    for (int x = 0; x < logo.width(); ++x) {
        QCOMPARE(picture.pixelColor(x, 40).rgb(), logoImage.pixelColor(x, 40).rgb());
        const bool underLabel = box->Label3->geometry().contains(x, 83) || box->Label5->geometry().contains(x, 83);
        if (underLabel && logoImage.pixelColor(x, 83) != QColor(Qt::black)) {
            QCOMPARE(picture.pixelColor(x, 83), QColor(Qt::black));
            ++coveredPixels;
        }
    }
    QVERIFY2(coveredPixels > 0, "the logo's row 83 has nothing for the labels to cover");
}

void AboutBoxTest::onlyTheCloseButtonTakesTheFocus()
{
    for (const QWidget *child : box->findChildren<QWidget *>()) {
        if (child != box->button1)
            QCOMPARE(child->focusPolicy(), Qt::NoFocus);
    }
    QVERIFY(box->button1->focusPolicy() & Qt::TabFocus);
    QVERIFY(!box->button1->isDefault());
    QVERIFY(!box->button1->autoDefault());
    QCOMPARE(box->button1->text(), QString("close"));
    QCOMPARE(box->button1->geometry(), QRect(128, 155, 75, 25));
    QCOMPARE(box->button1->font().pixelSize(), 13);
    QVERIFY(QFontInfo(box->button1->font()).fixedPitch());
    QCOMPARE(box->button1->palette().color(QPalette::ButtonText), QApplication::palette().color(QPalette::WindowText));

    showModally([this] {
        // The box's own focus: other programs on the same display may hold the keyboard.
        QCOMPARE(box->focusWidget(), box->button1);
        QVERIFY(box->isModal());
        QTest::keyClick(box->button1, Qt::Key_Tab);
        QCOMPARE(box->focusWidget(), box->button1);
    });
}

void AboutBoxTest::keysOnTheCloseButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << true;
    QTest::newRow("space") << int(Qt::Key_Space) << true;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
    QTest::newRow("a letter") << int(Qt::Key_C) << false;
}

void AboutBoxTest::keysOnTheCloseButton()
{
    QFETCH(int, key);
    QFETCH(bool, closes);
    bool openAfterKey = true;
    const int result = showModally([&] {
        QCOMPARE(box->focusWidget(), box->button1);
        QTest::keyClick(box->focusWidget(), Qt::Key(key));
        openAfterKey = box->isVisible();
        if (openAfterKey)
            QTest::mouseClick(box->button1, Qt::LeftButton);
    });
    QCOMPARE(openAfterKey, !closes);
    // Closed either way in the end, by the key or by the click, with the cancel result.
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!box->isVisible());
}

void AboutBoxTest::closeBoxInTheTitleBarCloses()
{
    bool closedByRequest = false;
    const int result = showModally([&] {
        // What the window manager's close box delivers to the window.
        QCloseEvent request;
        QApplication::sendEvent(box->windowHandle(), &request);
        closedByRequest = !box->isVisible();
    });
    QVERIFY(closedByRequest);
    QCOMPARE(result, int(QDialog::Rejected));
}

void AboutBoxTest::firstShowingIsCentredByItsFrame()
{
    showModally([&] {
        // The window manager frames the box after it is shown; centred means by that frame.
        QTRY_VERIFY_WITH_TIMEOUT(box->frameGeometry().height() > box->height(), windowManagerTimeout);
        QTRY_VERIFY2_WITH_TIMEOUT(frameIsCentred(),
                                  qPrintable(QString("frame centred at %1,%2")
                                                 .arg(box->frameGeometry().center().x())
                                                 .arg(box->frameGeometry().center().y())),
                                  windowManagerTimeout);
        QTest::mouseClick(box->button1, Qt::LeftButton);
    });
}

void AboutBoxTest::laterShowingKeepsTheMovedPlace()
{
    QPoint left;
    showModally([&] {
        QTRY_VERIFY_WITH_TIMEOUT(frameIsCentred(), windowManagerTimeout);
        const QPoint centred = box->pos();
        // Moved the way a window manager moves it, outside Qt.
        QCOMPARE(QProcess::execute("xdotool", {"windowmove", QString::number(box->winId()), "40", "60"}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(box->pos() != centred, windowManagerTimeout);
        left = box->pos();
        QTest::mouseClick(box->button1, Qt::LeftButton);
    });
    for (int showing = 0; showing < 2; ++showing) {
        showModally([&] {
            QTRY_COMPARE_WITH_TIMEOUT(box->frameGeometry().topLeft(), left, windowManagerTimeout);
            QVERIFY(windowManagerCaughtUp(box->screen())); // nothing moves it after that
            QCOMPARE(box->frameGeometry().topLeft(), left);
            QTest::keyClick(box->button1, Qt::Key_Space);
        });
    }
}

// Minimising is offered by the window manager, not asked for by the box.
void AboutBoxTest::minimisedByTheWindowManagerItComesBack()
{
    // Notes every minimising as it is reported, however soon the box is restored.
    class MinimisedSpy : public QObject {
    public:
        bool seen = false;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            seen |= event->type() == QEvent::WindowStateChange && static_cast<QWidget *>(watched)->isMinimized();
            return false;
        }
    } spy;
    box->installEventFilter(&spy);
    showModally([&] {
        QTRY_VERIFY_WITH_TIMEOUT(box->windowHandle()->isExposed(), windowManagerTimeout);
        QCOMPARE(QProcess::execute("xdotool", {"windowminimize", QString::number(box->winId())}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(spy.seen, windowManagerTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!box->isMinimized() && box->windowHandle()->isExposed(), windowManagerTimeout);
        QTest::mouseClick(box->button1, Qt::LeftButton);
    });
    QVERIFY(spy.seen);
}

void AboutBoxTest::linksHandTheirAddressToTheShell()
{
    showModally([this] {
        QTest::mouseClick(box->Label5, Qt::LeftButton, {}, box->Label5->rect().center());
        QTest::mouseClick(box->Label6, Qt::LeftButton, {}, box->Label6->rect().center());
        // A press elsewhere that ends outside the link, or another button, opens nothing.
        QTest::mouseClick(box->Label6, Qt::RightButton, {}, box->Label6->rect().center());
        QTest::mouseClick(box->Label3, Qt::LeftButton, {}, box->Label3->rect().center());
        // Whatever the shell made of the links, the box stays open.
        QVERIFY(box->isVisible());
    });
    QCOMPARE(opened, std::vector<std::string>({webAddress, std::string("mailto:") + contactAddress}));
    QCOMPARE(opened.at(1), std::string("mailto:zepu@example.org"));
}

QTEST_MAIN(AboutBoxTest)
#include "AboutBoxTest.moc"
