// The application object's services that the main window uses: the task bar title and
// the message pump.
#pragma once

#include <QString>

namespace platform {

class Application {
public:
    // The title of the application as the task bar shows it, apart from any window caption.
    static void setTitle(const QString &title);
    static QString Title();

    // Handles every pending window message once, then returns.
    static void ProcessMessages();
    // Handles every window message that has come so far, except the user's input among them
    // (mouse buttons, keys, the wheel), which is dropped. A close request is handled as usual.
    static void DropPendingInput();
};

} // namespace platform
