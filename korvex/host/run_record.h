// What the drawing remembers of one plug-in command that built into it: which command it was, the
// answers its dialogs and message boxes got (the transcript, itself an answers script), and the
// solids it left behind. Running the transcript again rebuilds the same solids; changing some of
// its answers first is how a built mould is edited.
#pragma once

#include <string>
#include <vector>

namespace korvex {

struct RunRecord {
  std::string plugin;  // the plug-in's class name, e.g. "Fendrel.Class1"
  int menu = 0;        // the menu command's number
  std::string transcript;
  std::vector<int> tags;  // the solids the run created, in tag order; deleted ones drop out
  bool operator==(const RunRecord&) const = default;
};

}  // namespace korvex
