// The window's Help > About box: the program's version and what it was built with, the plug-ins
// it has loaded with their libraries, which part catalogue the plug-in reads (the folder the user
// chose and how, or the plug-in's own DB folder), and what that catalogue says it is, so that a
// designer sees when a bill of materials rests on demonstration data.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace korvex::app {

struct LoadedPlugin {
  std::string progId;
  std::optional<std::string> library;  // none: not registered
};

// The box's text (HTML), also for tests without a display.
QString AboutText(const std::vector<LoadedPlugin>& plugins);

}  // namespace korvex::app
