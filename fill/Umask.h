// The process's file-mode creation mask, for files made by calls that do not apply it (mkstemp's
// 0600, mkdtemp's 0700).
#pragma once

#include <sys/types.h>

// Read without changing it for longer than the call (the program is one thread).
mode_t currentUmask();
