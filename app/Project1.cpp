// The program's entry point: the application object, its two windows and the message loop.
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    startup::Initialize();
    startup::CreateForms();
    startup::Run();
    startup::DestroyForms();
    return 0;
}
