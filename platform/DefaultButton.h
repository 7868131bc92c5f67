// Gives a plain window a default button: Enter clicks it unless the focused control takes
// Enter itself. A focused push button is clicked instead; controls listed as taking Enter
// (and open drop-down lists, which are windows of their own) receive it unchanged.
#pragma once

#include <QObject>

#include <vector>

class QAbstractButton;
class QWidget;

namespace platform {

class DefaultButton : public QObject {
    Q_OBJECT
public:
    DefaultButton(QWidget *window, QAbstractButton *button);

    // `control` handles Enter itself; the default button is not clicked while it has the focus.
    void takesEnter(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window;
    QAbstractButton *button;
    std::vector<QWidget *> enterTakers;
};

} // namespace platform
