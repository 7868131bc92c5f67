// The application object's title and message pump. The title is kept here rather than in Qt's
// display name: Qt appends the display name to every window caption that does not already end
// with it, which would turn the About box's caption into "... - About — ZEPU v0.1".
#include "platform/Application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

namespace platform {

namespace {
QString &applicationTitle()
{
    static QString title;
    return title;
}

class InputDropper : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }
};
} // namespace

void Application::setTitle(const QString &title)
{
    applicationTitle() = title;
}

QString Application::Title()
{
    return applicationTitle();
}

void Application::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Application::DropPendingInput()
{
    InputDropper dropper;
    QCoreApplication::instance()->installEventFilter(&dropper);
    // The round trip to the window system brings in all that it has sent until now.
    QGuiApplication::sync();
}

} // namespace platform
