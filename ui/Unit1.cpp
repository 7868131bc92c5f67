#include "Unit1.h"

#include "ApplicationTitle.h"

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(applicationTitle);
}
