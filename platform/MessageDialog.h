// The modal message box with an OK button. Tests answer it through a handler instead of
// showing it.
#pragma once

#include <QString>
#include <functional>

namespace platform {

void ShowMessage(const QString &text);

// While set, ShowMessage hands its text to `handler` and shows nothing. Pass {} to reset.
void setMessageHandler(std::function<void(const QString &)> handler);

} // namespace platform
