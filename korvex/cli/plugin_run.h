// Running one menu command of a plug-in headless, as `korvex run` and `korvex build` do: a new
// drawing, the host's classes, the scripted forms back end with the given answers, the plug-in
// created by its class name, start-up and the menu command, then the output files and the
// transcript in the output folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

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
};

// The run is recorded in the drawing; one that does not complete leaves the drawing as it was
// before it. Exit status: 0 when the plug-in reports the command "completed", 1 otherwise; a run
// that replaces another writes no outputs then.
int RunPluginCommand(const char* commandName, const PluginRun& run);

}  // namespace korvex::cli
