// The named colours of the window designs, the system ones taken from this desktop's palette.
#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace platform {

inline QColor clWindowText()
{
    return QApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

inline QColor clGrayText()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

inline QColor clBtnFace()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

inline QColor clMaroon()
{
    return {128, 0, 0};
}

} // namespace platform
