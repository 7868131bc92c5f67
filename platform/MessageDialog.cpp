#include "platform/MessageDialog.h"

#include "platform/Application.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {
std::function<void(const QString &)> &messageHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}
} // namespace

void ShowMessage(const QString &text)
{
    if (messageHandler()) {
        messageHandler()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, Application::Title(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void setMessageHandler(std::function<void(const QString &)> handler)
{
    messageHandler() = std::move(handler);
}

} // namespace platform
