// The shell's "open": hands a file path or an address to the desktop's opener, detached,
// without a shell in between, so no character of the argument can change what runs.
#pragma once

#include <functional>
#include <string>

namespace platform {

// `target` is passed byte for byte as the opener's one argument. The result is not reported.
void ShellOpen(const std::string &target);

// While set, ShellOpen hands its argument to `opener` instead. Pass {} to reset.
void setShellOpener(std::function<void(const std::string &)> opener);

} // namespace platform
