// The options of `korvex` with a window: `korvex [--open FILE] [--script ANSWERS [--plugin CLASS]
// [--menu N] [--edit-run N] [--save FILE]] [--screenshot PNG] [--screenshot-dialog FORM[:N] PNG]
// [--size WxH] [--no-serve] [--socket PATH] [--timings]`. With --screenshot, --screenshot-dialog or
// --save the window does its work and closes by itself ("automated"); errors then go to stderr
// instead of message boxes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvex::app {

struct WindowOptions {
  std::filesystem::path open;
  std::filesystem::path script;  // answers script for one plug-in command
  std::string plugin = "Fendrel.Class1";
  int menu = 1;
  int editRun = 0;  // the recorded run (from 1) the script edits instead of running the command
  std::filesystem::path save;  // save the drawing there after the command
  std::filesystem::path screenshot;
  std::string dialogForm;  // --screenshot-dialog
  int dialogOccurrence = 1;
  std::filesystem::path dialogScreenshot;
  int width = 1200, height = 860;
  bool serve = true;
  std::filesystem::path socket;
  // Print how long the scripted command took to its last frame and how many frames it drew, or
  // how long the opened drawing took to its first full frame.
  bool timings = false;

  bool Automated() const {
    return !screenshot.empty() || !dialogScreenshot.empty() || !save.empty();
  }
};

// Returns "" when the arguments are good, else what is wrong with them.
std::string ParseWindowOptions(const std::vector<std::string>& args, WindowOptions& options);

}  // namespace korvex::app
