// The build clock on the drawing's hooks, and the peak memory from the kernel's accounting.
#include "korvex/cli/build_timings.h"

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <utility>

#include "korvex/host/document.h"
#include "korvex/io/outputs.h"
#include "platform/forms/scripted/scripted_backend.h"

namespace korvex::cli {
namespace {

// True when the last action of the transcript pressed the size dialog's OK.
bool SizeDialogConfirmed(const std::vector<std::string>& transcript) {
  // Walks back from the newest line: the first line that is no note must be the press, and the
  // nearest dialog line before it must name FrmMould. An OK in a later FrmSpess therefore gives
  // false.
  const std::string* action = nullptr;
  for (auto it = transcript.rbegin(); it != transcript.rend(); ++it) {
    if (it->rfind("#", 0) == 0) continue;  // notes and beeps are no actions
    if (!action) {
      action = &*it;
      if (*action != "click CmdOk" && *action != "enter") return false;
      continue;
    }
    if (it->rfind("dialog ", 0) == 0) return *it == "dialog FrmMould";
  }
  // Reached when there is no action yet, or when no dialog line precedes the press.
  return false;
}

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

// Puts the clock in front of the hooks already set; each old hook is moved into its lambda and
// still called afterwards. The lambdas hold this object and the backend by reference.
void BuildTimings::Watch(Document& doc, const forms::ScriptedBackend& backend) {
  doc.onChanged = [this, &backend, chained = std::move(doc.onChanged)] {
    // Testing started_ first lets the clock start only once and spares reading the transcript on
    // later changes.
    if (!started_ && SizeDialogConfirmed(backend.Transcript())) {
      started_ = true;
      // The last redraw begins at the start time, so a command that never redraws counts 0 ms up
      // to here rather than a negative time.
      buildStart_ = lastRedraw_ = Clock::now();
      buildCpuStart_ = lastRedrawCpu_ = ProcessCpuMs();
    }
    if (chained) chained();
  };
  doc.onRedraw = [this, chained = std::move(doc.onRedraw)] {
    if (started_) {
      lastRedraw_ = Clock::now();
      lastRedrawCpu_ = ProcessCpuMs();
    }
    if (chained) chained();
  };
}

// Adds two spans and leaves out the gap between them: with the last redraw 800 ms after the start,
// this call at 1000 ms and 150 ms of pending work, the build is 950 ms.
void BuildTimings::CommandEnded(Document& doc) {
  if (!started_) return;
  buildMs_ = Ms(lastRedraw_ - buildStart_);
  buildCpuMs_ = lastRedrawCpu_ - buildCpuStart_;
  const Clock::time_point pending = Clock::now();
  const double pendingCpu = ProcessCpuMs();
  doc.FinishPendingWork();
  buildMs_ += Ms(Clock::now() - pending);
  buildCpuMs_ += ProcessCpuMs() - pendingCpu;
}

// Replaces any earlier build figures, and counts the time since the last redraw too.
void BuildTimings::EndedNow() {
  if (!started_) return;
  buildMs_ = Ms(Clock::now() - buildStart_);
  buildCpuMs_ = ProcessCpuMs() - buildCpuStart_;
}

// Call it right before the writing starts, since the first file is charged with the time from here
// and each later one with the time since the file before it.
void BuildTimings::WatchOutputs(OutputOptions& options) {
  lastFile_ = Clock::now();
  options.onWritten = [this,
                       chained = std::move(options.onWritten)](const std::filesystem::path& file) {
    // Taken before the chained hook runs, so that hook's own time falls to the next file.
    const Clock::time_point now = Clock::now();
    (file.extension() == ".png" ? pictureMs_ : exportMs_) += Ms(now - lastFile_);
    lastFile_ = now;
    if (chained) chained(file);
  };
}

void BuildTimings::OutputsEnded(bool pictureAsked) {
  // A picture that could not be made still took its time.
  const Clock::time_point now = Clock::now();
  // Without a picture asked for, the time since the last file is counted nowhere.
  if (pictureAsked) pictureMs_ += Ms(now - lastFile_);
  lastFile_ = now;
}

// On Linux ru_maxrss is in KiB, so 204800 prints as 200 MiB; the division drops any fraction.
std::string BuildTimings::Line() const {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  char line[160];
  std::snprintf(line, sizeof line,
                "timings: build %.0f ms, export %.0f ms, picture %.0f ms, peak %ld MiB", buildMs_,
                exportMs_, pictureMs_, usage.ru_maxrss / 1024);
  return line;
}

}  // namespace korvex::cli
