// The plug-in's menu command run on scripted answers: the type and the size, defaults after.
#include "plugin_build.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "korvex/cli/build_timings.h"
#include "korvex/cli/plugin_calls.h"
#include "korvex/host/host_classes.h"
#include "platform/com/plugin_library.h"
#include "platform/forms/scripted/script.h"
#include "platform/forms/scripted/scripted_backend.h"

namespace fs = std::filesystem;

namespace bench {
namespace {

// Type 2 with size 296_346 gives a script that clicks Image2 in FrmChoice, selects the quoted
// 296_346 in List1 of FrmMould and clicks CmdOk.
std::string Answers(int type, const std::string& size) {
  return "dialog FrmChoice\nclick Image" + std::to_string(type) +
         "\ndialog FrmMould\nselect List1 " + forms::script::Quote(size) + "\nclick CmdOk\n";
}

}  // namespace

void RegisterPlugin() {
  // The process id in the name keeps two benchmarks running at once from sharing a registration.
  const fs::path config =
      fs::temp_directory_path() / ("korvex-build-bench-config-" + std::to_string(getpid()));
  // Set before the library is opened, so that registering goes to this folder and not to the
  // user's own configuration; the 1 replaces an inherited value.
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  auto library = com::PluginLibrary::Open(FENDREL_LIBRARY);
  if (library->RegisterServer() != com::kOk)
    throw std::runtime_error(std::string("cannot register ") + FENDREL_LIBRARY);
}

Built BuildMould(int type, const std::string& size, bool plain) {
  Built b;
  b.doc = korvex::Document::Create();
  // Plain turns both modeller options off; otherwise the document keeps its defaults.
  if (plain) b.doc->modeller = korvex::ModellerOptions{false, false};
  korvex::InstallHostClasses(b.doc);
  auto backend = forms::ScriptedBackend::FromText(Answers(type, size), "bench answers");
  forms::SetBackend(backend);
  korvex::cli::BuildTimings timings;
  timings.Watch(*b.doc, *backend);
  std::string outcome;
  {
    // The inner scope drops this reference to the plug-in while the scripted backend is still set.
    cad::ObjectPtr plugin = korvex::cli::StartPlugin("Fendrel.Class1", std::string());
    outcome = korvex::cli::RunMenuCommand(*plugin, 1);
  }
  forms::SetBackend(nullptr);
  timings.CommandEnded(*b.doc);
  // Checked before the times are copied, so an unfinished build never yields a result to compare.
  if (outcome != "completed") throw std::runtime_error("the build ended " + outcome);
  b.buildMs = timings.BuildMs();
  b.buildCpuMs = timings.BuildCpuMs();
  return b;
}

}  // namespace bench
