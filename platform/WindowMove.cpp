// The move is the window manager's own, as from the title bar; without one nothing happens.
#include "platform/WindowMove.h"

#include <QWidget>
#include <QWindow>

namespace platform {

namespace {
std::function<void(QWidget *)> &windowMover()
{
    static std::function<void(QWidget *)> mover;
    return mover;
}
} // namespace

void StartWindowMove(QWidget *window)
{
    if (windowMover()) {
        windowMover()(window);
        return;
    }
    if (QWindow *handle = window->windowHandle())
        handle->startSystemMove();
}

void setWindowMover(std::function<void(QWidget *)> mover)
{
    windowMover() = std::move(mover);
}

} // namespace platform
