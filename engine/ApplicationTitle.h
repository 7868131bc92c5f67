// The program's name as its title bar and task bar show it.
#pragma once

inline constexpr const char *applicationTitle = "ZEPU v0.1";
