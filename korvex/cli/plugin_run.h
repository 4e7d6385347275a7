// Running one menu command of a plug-in headless, as `korvex run` and `korvex build` do: a new
// drawing, the host's classes, the scripted forms back end with the given answers, the plug-in
// created by its class name, start-up and the menu command, then the output files and the
// transcript in the output folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/forms/scripted/scripted_backend.h"

namespace korvex {
class Document;
}

namespace korvex::cli {

struct PluginRun {
  std::string plugin = "Fendrel.Class1";
  int menu = 1;
  std::string answers;      // the answers script
  std::string answersName;  // named in its error messages
  std::filesystem::path out;
  bool picture = true;
  bool timings = false;            // print the build, export and picture times and the peak memory
  std::shared_ptr<Document> into;  // the drawing to run into; null for a new one
  std::optional<std::size_t> replacing;  // the index of the recorded run this one replaces
  // Says in the user's words what an answer that could not be followed asked for ("" to keep the
  // plug-in's own report); `korvex build` and `korvex edit` know which of their answers means what.
  std::function<std::string(const forms::ScriptFailure&)> explainFailure;
};

// The run is recorded in the drawing; one that does not complete leaves the drawing as it was
// before it and writes no mould files, only the transcript; its reason goes to stderr. Exit
// status: 0 when the plug-in reports the command "completed" with no part left out, 1 otherwise
// (the parts left out and why are listed on stderr).
int RunPluginCommand(const char* commandName, const PluginRun& run);

}  // namespace korvex::cli
