// Lets the user move a window by dragging it from somewhere other than its title bar.
#pragma once

#include <functional>

class QWidget;

namespace platform {

// Hands the move over to the window manager from the press that is under way.
void StartWindowMove(QWidget *window);

// While set, StartWindowMove hands the window to `mover` instead. Pass {} to reset.
void setWindowMover(std::function<void(QWidget *)> mover);

} // namespace platform
