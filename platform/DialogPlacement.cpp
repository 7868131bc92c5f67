// Dialog placement and state, watched through the dialog and its native window.
#include "platform/DialogPlacement.h"

#include <QElapsedTimer>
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

// Centres the dialog again by its real frame once the window manager has framed it. The widget
// may still hold the margins of a half-built frame at the first exposure, so they are read from
// the native window, and looked at again until they describe a whole frame (which never comes
// without a window manager).
class CentreWhenFramed : public QObject {
public:
    explicit CentreWhenFramed(QWidget *dialog_) : QObject(dialog_), dialog(dialog_)
    {
        retry.setInterval(20);
        connect(&retry, &QTimer::timeout, this, &CentreWhenFramed::centreIfFramed);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !retry.isActive() && dialog->windowHandle()->isExposed()) {
            waited.start();
            retry.start();
            centreIfFramed();
        } else if (event->type() == QEvent::Hide) {
            finish();
        }
        return false;
    }

private:
    void centreIfFramed()
    {
        const QMargins margins = dialog->windowHandle()->frameMargins();
        const bool wholeFrame = !margins.isNull() && margins.left() >= 0 && margins.top() >= 0 &&
                                margins.right() >= 0 && margins.bottom() >= 0;
        if (wholeFrame) {
            const QPoint frameTopLeft =
                QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, dialog->size().grownBy(margins),
                                    dialog->screen()->availableGeometry())
                    .topLeft();
            // The client area's place, which does not depend on what the widget last knew of
            // its frame.
            dialog->setGeometry(QRect(frameTopLeft + QPoint(margins.left(), margins.top()), dialog->size()));
            finish();
        } else if (waited.hasExpired(giveUpAfterMs)) {
            finish();
        }
    }

    void finish()
    {
        retry.stop();
        dialog->windowHandle()->removeEventFilter(this);
        deleteLater();
    }

    // A window manager that has not framed the dialog by then never will.
    static constexpr qint64 giveUpAfterMs = 10000;
    QWidget *dialog;
    QTimer retry;
    QElapsedTimer waited;
};

class RestoreWhenMinimised : public QObject {
public:
    explicit RestoreWhenMinimised(QWidget *dialog_) : QObject(dialog_), dialog(dialog_) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange && dialog->isMinimized()) {
            // Changed back once the window manager has finished minimising it.
            QTimer::singleShot(
                0, dialog, [dialog = dialog] { dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized); });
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
