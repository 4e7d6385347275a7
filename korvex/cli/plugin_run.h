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

#include "korvex/runs/mould_answers.h"

namespace korvex {
class Document;
}

namespace korvex::cli {

struct PluginRun {
  std::string plugin = "Fendrel.Class1";
  int menu = 1;
  // The answers script, and which of its lines are the user's choices (`korvex build` and
  // `korvex edit` know): an answer the dialogs could not follow is then said in the user's words.
  runs::MouldAnswers answers;
  std::string answersName;  // named in its error messages
  std::filesystem::path out;
  bool picture = true;
  bool timings = false;            // print the build, export and picture times and the peak memory
  std::shared_ptr<Document> into;  // the drawing to run into; null for a new one
  std::optional<std::size_t> replacing;  // the index of the recorded run this one replaces
};

// The run is recorded in the drawing; one that does not complete leaves the drawing as it was
// before it and writes no mould files, only the transcript; its reason goes to stderr. Exit
// status: 0 when the plug-in reports the command "completed" with no part left out, 1 otherwise
// (the parts left out and why are listed on stderr).
int RunPluginCommand(const char* commandName, const PluginRun& run);

}  // namespace korvex::cli
