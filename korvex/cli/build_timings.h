// The figures `korvex build --timings` prints: how long the mould took from the OK of the size
// dialog to the end of the build, how long the files and the picture took, and the peak memory.
// The clock listens only to the drawing's own hooks and the answers' transcript, so the plug-in
// neither sees it nor has to mark anything.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace forms {
class ScriptedBackend;
}

namespace korvex {
class Document;
struct OutputOptions;
}  // namespace korvex

namespace korvex::cli {

class BuildTimings {
 public:
  // Starts the build clock at the first change of `doc` after the transcript shows the size
  // dialog's OK, and keeps the time of the last redraw the plug-in asks for (its end of the
  // mould). Both must outlive the run.
  void Watch(Document& doc, const forms::ScriptedBackend& backend);
  // After the menu command: work the drawing still had pending is part of the build.
  void CommandEnded(Document& doc);
  // For a run that goes on after the plug-in's last redraw (the window's final frame): the build
  // lasts until now.
  void EndedNow();
  // Splits the writing of the output files into the exports and the picture.
  void WatchOutputs(OutputOptions& options);
  void OutputsEnded(bool pictureAsked);

  // "timings: build N ms, export N ms, picture N ms, peak N MiB"
  std::string Line() const;
  double BuildMs() const { return buildMs_; }
  // The processor time of every thread over the build (above BuildMs where cores work together).
  double BuildCpuMs() const { return buildCpuMs_; }

 private:
  using Clock = std::chrono::steady_clock;
  bool started_ = false;
  Clock::time_point buildStart_, lastRedraw_, lastFile_;
  double buildCpuStart_ = 0, lastRedrawCpu_ = 0;
  double buildMs_ = 0, buildCpuMs_ = 0, exportMs_ = 0, pictureMs_ = 0;
};

}  // namespace korvex::cli
