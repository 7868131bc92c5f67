// The application title is kept here rather than in Qt's display name: Qt appends the
// display name to every window caption that does not already end with it, which would
// turn the About box's caption into "... - About — ZEPU v0.1".
#include "Application.h"

#include <QCoreApplication>

namespace platform {

namespace {
QString &applicationTitle()
{
    static QString title;
    return title;
}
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

} // namespace platform
