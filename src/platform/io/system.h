#pragma once

#include <string>

namespace platform {

// The operating system's name as the game compares it: "Linux", "Windows", "macOS", "Android",
// "iOS" or "HTML5" (a browser build); "Unknown" elsewhere.
std::string os_name();

}  // namespace platform
