// The maker's addresses that the About box shows and opens.
#pragma once

inline constexpr const char *webAddress = "http://www.example.org/zepu";
inline constexpr const char *contactAddress = "zepu@example.org";
