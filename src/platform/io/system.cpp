/*
 * Picks the name at build time through preprocessor tests; the running system is not asked.
 */
#include "platform/io/system.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace platform {

std::string os_name() {
#if defined(__EMSCRIPTEN__)
  return "HTML5";
#elif defined(__ANDROID__)
  // Tested before __linux__, which Android compilers define too.
  return "Android";
#elif defined(__APPLE__) && TARGET_OS_IPHONE
  return "iOS";
#elif defined(__APPLE__)
  return "macOS";
#elif defined(_WIN32)
  return "Windows";
#elif defined(__linux__)
  return "Linux";
#else
  return "Unknown";
#endif
}

}  // namespace platform
