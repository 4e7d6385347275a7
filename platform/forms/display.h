// Whether a window can be shown at all, asked before any toolkit is started: without a display
// the toolkit aborts the process, and a user deserves one line saying why instead. A display is
// an X display (DISPLAY), a Wayland one (WAYLAND_DISPLAY), or a platform chosen on purpose
// (QT_QPA_PLATFORM, e.g. "offscreen" for tests and screenshots).
#pragma once

#include <cstdlib>

namespace forms {

inline bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// Exit status of a program that needs a display and has none.
inline constexpr int kNoDisplayStatus = 2;

}  // namespace forms
