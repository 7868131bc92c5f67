// Start-up: the application object and the main window.
#include "Unit1.h"

#include "ApplicationTitle.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(applicationTitle);
    TForm1 form1;
    form1.show();
    return app.exec();
}
