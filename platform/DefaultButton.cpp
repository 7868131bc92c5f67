// Watches key presses application-wide, because the focused control would otherwise see
// Enter first and, being no dialog, nothing would click the default button.
#include "platform/DefaultButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace platform {

DefaultButton::DefaultButton(QWidget *window_, QAbstractButton *button_)
    : QObject(window_), window(window_), button(button_)
{
    qApp->installEventFilter(this);
}

void DefaultButton::takesEnter(QWidget *control)
{
    enterTakers.push_back(control);
}

bool DefaultButton::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    // A key event climbs from the focused control to its parents and passes this filter at
    // every step; only its first delivery counts.
    auto *target = static_cast<QWidget *>(watched);
    QWidget *focused = QApplication::focusWidget();
    if (target != (focused != nullptr ? focused : window) || target->window() != window)
        return false;
    const bool takenByTarget = std::any_of(enterTakers.begin(), enterTakers.end(), [target](QWidget *taker) {
        return taker == target || taker->isAncestorOf(target);
    });
    if (takenByTarget)
        return false;
    if (auto *pushButton = qobject_cast<QPushButton *>(target)) {
        pushButton->click();
        return true;
    }
    if (button->isEnabled())
        button->click();
    return true;
}

} // namespace platform
