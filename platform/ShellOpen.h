// The shell's "open": hands a file path or an address to the desktop's opener, detached,
// without a shell in between, so no character of the argument can change what runs.
#pragma once

#include <functional>
#include <string>

namespace platform {

// `target` is passed byte for byte as the opener's one argument. The result is not reported.
void ShellOpen(const std::string &target);

// Opens the file at `path`, made absolute first (the working folder in front of a relative
// path), so that a folder named like an option or an address is still taken as a file's folder.
// Nothing is opened when the working folder cannot be found.
void ShellOpenFile(const std::string &path);

// While set, ShellOpen hands its argument to `opener` instead. Pass {} to reset.
void setShellOpener(std::function<void(const std::string &)> opener);

} // namespace platform
