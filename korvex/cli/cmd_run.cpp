// `korvex run`: one menu command of a plug-in, headless, its dialogs answered from a script; the
// drawing, its exports and the transcript of the dialogs go into the output folder.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "korvex/cli/build_timings.h"
#include "korvex/cli/command.h"
#include "korvex/cli/plugin_calls.h"
#include "korvex/cli/plugin_run.h"
#include "korvex/host/document.h"
#include "korvex/host/host_classes.h"
#include "korvex/io/outputs.h"
#include "korvex/runs/recorded_run.h"
#include "platform/forms/scripted/scripted_backend.h"

namespace korvex::cli {
namespace {

constexpr const char* kUsage =
    "[--plugin CLASS] [--menu N] [--answers FILE] --out DIR  run a plug-in's menu command "
    "headless (default Fendrel.Class1, menu 1)";

void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the answers script " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int Run(const Args& args) {
  PluginRun run;
  run.answersName = "answers";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--plugin" && hasValue) {
      run.plugin = args[++i];
    } else if (a == "--menu" && hasValue) {
      const std::string& v = args[++i];
      std::size_t used = 0;
      try {
        run.menu = std::stoi(v, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used == 0 || used != v.size())
        return UsageError("run", "--menu needs a whole number, not \"" + v + "\"");
    } else if (a == "--answers" && hasValue) {
      run.answersName = args[++i];
      run.answers = ReadText(run.answersName);
    } else if (a == "--out" && hasValue) {
      run.out = args[++i];
    } else if (a == "--no-picture") {
      run.picture = false;
    } else {
      return UsageError("run", hasValue || a.rfind("--", 0) != 0 ? "unknown argument \"" + a + "\""
                                                                 : a + " needs a value");
    }
  }
  if (run.out.empty()) return UsageError("run", "--out DIR is required");
  return RunPluginCommand("run", run);
}

}  // namespace

int RunPluginCommand(const char* commandName, const PluginRun& run) {
  const std::shared_ptr<Document> doc = run.into ? run.into : Document::Create();
  InstallHostClasses(doc);
  auto backend = forms::ScriptedBackend::FromText(run.answers, run.answersName);
  forms::SetBackend(backend);
  BuildTimings timings;
  if (run.timings) timings.Watch(*doc, *backend);

  std::filesystem::create_directories(run.out);
  auto writeTranscript = [&] { WriteText(run.out / "transcript.txt", backend->TranscriptText()); };

  runs::RunRequest request;
  request.plugin = run.plugin;
  request.menu = run.menu;
  request.replacing = run.replacing;
  request.invoke = [&] {
    cad::ObjectPtr plugin = StartPlugin(run.plugin, std::string());
    return RunMenuCommand(*plugin, run.menu);
  };
  request.transcript = [&] { return backend->TranscriptText(); };
  const runs::RunResult result = runs::RunRecorded(*doc, request);
  writeTranscript();
  forms::SetBackend(nullptr);
  if (!result.error.empty()) {
    std::fprintf(stderr, "korvex %s: %s\n", commandName, result.error.c_str());
    return 1;
  }
  if (run.replacing && !result.completed) {
    const std::string why = result.outcome.rfind("failed: ", 0) == 0 ? result.outcome.substr(8)
                            : result.outcome.empty() ? "the run ended without a result"
                                                     : "the run was " + result.outcome;
    std::fprintf(stderr, "korvex %s: %s; nothing was changed, only transcript.txt was written\n",
                 commandName, why.c_str());
    return 1;
  }
  if (run.timings) timings.CommandEnded(*doc);

  OutputOptions options;
  options.picture = run.picture;
  options.onPictureError = [&](const std::string& message) {
    std::fprintf(stderr, "korvex %s: no picture: %s\n", commandName, message.c_str());
  };
  if (run.timings) timings.WatchOutputs(options);
  const auto files = WriteOutputs(*doc, run.out, options);
  if (run.timings) timings.OutputsEnded(run.picture);

  for (int line : backend->UnusedLines())
    std::fprintf(stderr, "korvex %s: %s line %d was not used\n", commandName,
                 run.answersName.c_str(), line);
  std::printf("%s: %s, %zu solids; %zu files and transcript.txt in %s\n", run.plugin.c_str(),
              result.outcome.c_str(), doc->SolidCount(), files.size(), run.out.c_str());
  if (run.timings) std::printf("%s\n", timings.Line().c_str());
  return result.outcome == "completed" ? 0 : 1;
}

KORVEX_COMMAND(run_, "run", kUsage, Run);

}  // namespace korvex::cli
