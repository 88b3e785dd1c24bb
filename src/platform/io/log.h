#pragma once

#include <cstdio>
#include <string_view>
#include <utility>

namespace platform {

// Writes one line to the standard output and flushes it. Safe to call from any thread.
void log_line(std::string_view line);

// printf-style formatting followed by log_line.
template <typename... Args>
void log_format(const char* format, Args&&... args) {
  char buffer[1024];
  const int n = std::snprintf(buffer, sizeof buffer, format, std::forward<Args>(args)...);
  if (n < 0) return;
  log_line(std::string_view(buffer, static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1));
}

}  // namespace platform
