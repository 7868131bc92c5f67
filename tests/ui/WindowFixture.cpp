// Test helpers for the main window.
#include "tests/ui/WindowFixture.h"

#include "platform/MessageDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

TempFolder::TempFolder()
{
    char pattern[] = "/tmp/zepu-window-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    root = std::string(pattern) + "/";
}

TempFolder::~TempFolder()
{
    nftw(
        root.c_str(), [](const char *entry, const struct stat *, int, struct FTW *) { return remove(entry); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

QString TempFolder::qpath() const
{
    return QFile::decodeName(QByteArray::fromStdString(root));
}

void TempFolder::addFile(const std::string &name, std::int64_t bytes) const
{
    const std::string file = root + name;
    const int descriptor = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0 || ftruncate(descriptor, bytes) != 0)
        throw std::runtime_error("cannot create " + file);
    close(descriptor);
}

void TempFolder::addSteppedFiles(int count) const
{
    for (int i = 0; i < count; ++i)
        addFile("f" + std::to_string(i), 100 + i);
}

std::vector<std::string> TempFolder::listingOrder() const
{
    std::vector<std::string> names;
    DIR *listing = opendir(root.c_str());
    while (const dirent *entry = readdir(listing)) {
        struct stat status {};
        const std::string name = entry->d_name;
        if (stat((root + name).c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
            names.push_back(name);
    }
    closedir(listing);
    return names;
}

std::unique_ptr<TForm1> showMainWindow()
{
    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    // Nothing else need activate it: the window asks for that itself when first shown.
    form->show();
    if (!QTest::qWaitForWindowActive(form.get()))
        throw std::runtime_error("the main window did not become active");
    return form;
}

MessageRecorder::MessageRecorder()
{
    platform::setMessageHandler([this](const QString &text) { texts.push_back(text); });
}

MessageRecorder::~MessageRecorder()
{
    platform::setMessageHandler({});
}

void pasteInto(QLineEdit *field, const QString &text)
{
    QApplication::clipboard()->setText(text);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

std::unique_ptr<QTimer> atEveryPump(std::function<void()> action)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(0);
    QObject::connect(timer.get(), &QTimer::timeout, std::move(action));
    timer->start();
    return timer;
}

// The real pointer moves; the round trip to the X server brings in the motion it caused.
Qt::CursorShape pointerAt(QWidget *widget, QPoint at)
{
    const QPoint target = widget->mapToGlobal(at);
    QCursor::setPos(target);
    // The crossing into the widget reaches Qt through the X server and Qt's event reader, on
    // a busy machine some milliseconds later: read the shape once it holds still there.
    Qt::CursorShape shape = Qt::BlankCursor;
    int steadyReadings = 0;
    QElapsedTimer waited;
    waited.start();
    while (steadyReadings < 3 && waited.elapsed() < 2000) {
        QGuiApplication::sync();
        QTest::qWait(5);
        const Qt::CursorShape now = widget->window()->windowHandle()->cursor().shape();
        steadyReadings = now == shape && QCursor::pos() == target ? steadyReadings + 1 : 0;
        shape = now;
    }
    return shape;
}

Qt::CursorShape pointerOver(QWidget *widget)
{
    return pointerAt(widget, widget->rect().center());
}

bool sendFromOutside(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool inputFromOutsideCaughtUp()
{
    class MarkerSeen : public QObject {
    public:
        bool seen = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Shift)
                seen = true;
            return false;
        }
    } marker;
    QCoreApplication::instance()->installEventFilter(&marker);
    return sendFromOutside({QStringLiteral("key"), QStringLiteral("shift")}) &&
           QTest::qWaitFor([&marker] { return marker.seen; }, 10000);
}

void runOn(TForm1 &form, const QString &folder)
{
    pasteInto(form.directory, folder);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
}
