// The application title lives in Qt's display name, which message boxes use as caption.
#include "Application.h"

#include <QApplication>

namespace platform {

void Application::setTitle(const QString &title)
{
    QGuiApplication::setApplicationDisplayName(title);
}

QString Application::Title()
{
    return QGuiApplication::applicationDisplayName();
}

void Application::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace platform
