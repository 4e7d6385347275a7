// The edit of a built mould (type 1, 296_346) that a designer makes most: the thickness of a
// middle plate (step 30, the ejection-side mould plate) changed, the recorded run replayed with
// that answer and its 36 solids replaced — as `korvex edit --thickness 30=MM` does, without the
// outputs. Each iteration switches the plate between 36 and 46 mm. Also reported: the undo of
// that edit (states share the shapes, so it should cost next to nothing) and a fresh build of the
// same answers, which the edit should not much exceed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "korvex/cli/plugin_calls.h"
#include "korvex/host/document.h"
#include "korvex/host/history.h"
#include "korvex/host/host_classes.h"
#include "korvex/runs/edit_run.h"
#include "platform/com/plugin_library.h"
#include "platform/forms/scripted/scripted_backend.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kAnswers =
    "dialog FrmChoice\nclick Image1\ndialog FrmMould\nselect List1 \"296_346\"\nclick CmdOk\n";

double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// A drawing with the mould built and recorded; the time of that build in `ms`.
std::shared_ptr<korvex::Document> Build(cad::Object& plugin, double& ms) {
  auto doc = korvex::Document::Create();
  korvex::InstallHostClasses(doc);
  auto backend = forms::ScriptedBackend::FromText(kAnswers, "bench answers");
  forms::SetBackend(backend);
  korvex::runs::RunRequest request;
  request.plugin = "Fendrel.Class1";
  request.invoke = [&] { return korvex::cli::RunMenuCommand(plugin, 1); };
  request.transcript = [&] { return backend->TranscriptText(); };
  const auto start = std::chrono::steady_clock::now();
  const korvex::runs::RunResult result = korvex::runs::RunRecorded(*doc, request);
  doc->FinishPendingWork();
  ms = MsSince(start);
  forms::SetBackend(nullptr);
  if (!result.completed) throw std::runtime_error("the build ended " + result.outcome);
  return doc;
}

void BM_EditMiddlePlate(benchmark::State& state) {
  cad::ObjectPtr plugin = korvex::cli::StartPlugin("Fendrel.Class1", std::string());
  double buildMs = 0;
  std::shared_ptr<korvex::Document> doc;
  try {
    doc = Build(*plugin, buildMs);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  // The plug-in builds into the drawing it was last reset on: this one.
  std::vector<cad::Variant> none;
  plugin->Invoke("PulisciLeVariabili", none);
  korvex::History history;
  history.Reset(*doc);
  double edits = 0, undos = 0;
  bool thick = false;
  for (auto _ : state) {
    korvex::runs::MouldChanges changes;
    changes.thickness[30] = (thick = !thick) ? 36 : 46;
    history.Begin(*doc, "edit");
    const auto start = std::chrono::steady_clock::now();
    const auto edit = korvex::runs::EditRecordedRun(*doc, 0, changes, *plugin);
    doc->FinishPendingWork();
    const double ms = MsSince(start);
    history.End(*doc);
    if (!edit.result.completed) {
      state.SkipWithError(("the edit ended " + edit.result.outcome + edit.result.error).c_str());
      return;
    }
    const auto undoStart = std::chrono::steady_clock::now();
    history.Undo(*doc);
    undos += MsSince(undoStart);
    history.Redo(*doc);
    state.SetIterationTime(ms / 1e3);
    edits += ms;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["edit_ms"] = edits / n;
  state.counters["undo_ms"] = undos / n;
  state.counters["fresh_build_ms"] = buildMs;
  state.counters["solids"] = static_cast<double>(doc->SolidCount());
}

void RegisterPlugin() {
  const fs::path config =
      fs::temp_directory_path() / ("korvex-edit-bench-config-" + std::to_string(getpid()));
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  auto library = com::PluginLibrary::Open(FENDREL_LIBRARY);
  if (library->RegisterServer() != com::kOk)
    throw std::runtime_error(std::string("cannot register ") + FENDREL_LIBRARY);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RegisterPlugin();
  benchmark::RegisterBenchmark("BM_EditMiddlePlate/type1/296_346", BM_EditMiddlePlate)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(4)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
