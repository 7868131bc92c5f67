// Dialog placement and state, watched through the dialog and its native window.
#include "DialogPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

QPoint centredFramePosition(const QWidget *dialog)
{
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, dialog->frameGeometry().size(),
                               dialog->screen()->availableGeometry())
        .topLeft();
}

// Centres the dialog again at its first exposure, when the window manager has framed it.
class CentreWhenFramed : public QObject {
public:
    explicit CentreWhenFramed(QWidget *dialog_) : QObject(dialog_), dialog(dialog_) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && dialog->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            dialog->move(centredFramePosition(dialog));
            deleteLater();
        }
        return false;
    }

private:
    QWidget *dialog;
};

class RestoreWhenMinimised : public QObject {
public:
    explicit RestoreWhenMinimised(QWidget *dialog_) : QObject(dialog_), dialog(dialog_) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange && dialog->isMinimized()) {
            // Changed back once the window manager has finished minimising it.
            QTimer::singleShot(0, dialog, [dialog = dialog] {
                dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
            });
        }
        return false;
    }

private:
    QWidget *dialog;
};

} // namespace

void CentreOnScreen(QWidget *dialog)
{
    dialog->winId(); // the native window that will report its exposure
    dialog->move(centredFramePosition(dialog));
    dialog->windowHandle()->installEventFilter(new CentreWhenFramed(dialog));
}

void KeepRestored(QWidget *dialog)
{
    dialog->installEventFilter(new RestoreWhenMinimised(dialog));
}

} // namespace platform
