// The program's start: title and icon, the two windows, the message loop.
#include "app/Startup.h"

#include "engine/ApplicationTitle.h"
#include "platform/Application.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include <QApplication>
#include <QIcon>

namespace startup {

void Initialize()
{
    platform::Application::setTitle(QString::fromLatin1(applicationTitle));
    QIcon icon;
    icon.addFile(QStringLiteral(":/zepu/zepu-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/zepu/zepu-32.png"), QSize(32, 32));
    QApplication::setWindowIcon(icon);
}

void CreateForms()
{
    Form1 = new TForm1;
    Form2 = new TForm2;
}

void Run()
{
    Form1->show();
    QApplication::exec();
}

void DestroyForms()
{
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
}

} // namespace startup
