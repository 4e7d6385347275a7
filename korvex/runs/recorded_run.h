// One plug-in command run into a drawing so that the drawing remembers it: the command, its
// transcript and the solids it created become a run record; a run that replaces an earlier one
// (an edit) takes its solids away first and its place in the list after. A run that is cancelled
// or fails leaves the drawing exactly as it was before — whatever the plug-in left behind.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "korvex/host/document.h"

namespace korvex::runs {

struct RunResult {
  bool completed = false;  // the command ended well and its record is in the drawing
  std::string outcome;     // the plug-in's own word ("completed", "cancelled", ...), "" for none
  std::string error;       // the failure's message, when the command threw
  std::size_t run = 0;     // the record's index in Document::Runs(), when completed
};

struct RunRequest {
  std::string plugin;
  int menu = 1;
  std::optional<std::size_t> replacing;  // the index of the run this one replaces
  // Runs the command and returns the plug-in's outcome; may throw.
  std::function<std::string()> invoke;
  // The transcript of what the command's dialogs were answered, read once it ended.
  std::function<std::string()> transcript;
};

// A plug-in that publishes no outcome has completed when it created a solid.
RunResult RunRecorded(Document& doc, const RunRequest& request);

}  // namespace korvex::runs
