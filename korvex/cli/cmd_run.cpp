// `korvex run`: one menu command of a plug-in, headless, its dialogs answered from a script; the
// drawing, its exports and the transcript of the dialogs go into the output folder.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "korvex/cli/build_timings.h"
#include "korvex/cli/command.h"
#include "korvex/cli/plugin_calls.h"
#include "korvex/cli/plugin_run.h"
#include "korvex/host/document.h"
#include "korvex/host/host_classes.h"
#include "korvex/host/parallel.h"
#include "korvex/io/assembly_writers.h"
#include "korvex/io/file_write.h"
#include "korvex/io/outputs.h"
#include "korvex/runs/mould_answers.h"
#include "korvex/runs/recorded_run.h"
#include "platform/forms/scripted/scripted_backend.h"

namespace korvex::cli {
namespace {

constexpr const char* kUsage =
    "[--plugin CLASS] [--menu N] [--answers FILE] --out DIR  run a plug-in's menu command "
    "headless (default Fendrel.Class1, menu 1)";

// A transcript of the largest mould is a few kilobytes; the caps only stop a device or a runaway
// file from being read into memory.
constexpr std::size_t kMaxAnswersBytes = 1 << 20;
constexpr std::size_t kMaxAnswersLine = 4096;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the answers script " + path);
  std::string text;
  std::size_t lineLength = 0;
  int line = 1;
  char buffer[8192];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      if (buffer[i] == '\n') {
        ++line;
        lineLength = 0;
      } else if (++lineLength > kMaxAnswersLine) {
        throw std::runtime_error(path + " line " + std::to_string(line) + ": longer than " +
                                 std::to_string(kMaxAnswersLine) + " bytes");
      }
    }
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxAnswersBytes)
      throw std::runtime_error(path + ": an answers script is at most " +
                               std::to_string(kMaxAnswersBytes) + " bytes");
  }
  return text;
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
      run.answers.script = ReadText(run.answersName);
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
  auto backend = forms::ScriptedBackend::FromText(run.answers.script, run.answersName);
  forms::SetBackend(backend);
  BuildTimings timings;
  if (run.timings) timings.Watch(*doc, *backend);

  std::filesystem::create_directories(run.out);
  auto writeTranscript = [&] {
    WriteFileAtomically(run.out / "transcript.txt", backend->TranscriptText());
  };

  std::vector<std::string> skipped;
  // The exports at the end load the exchange module; the plug-in models on one core, so on a
  // second one the module is loaded meanwhile. Not before the plug-in itself is loaded: the two
  // loads would wait for each other in the dynamic loader.
  std::jthread exchangeLoad;
  runs::RunRequest request;
  request.plugin = run.plugin;
  request.menu = run.menu;
  request.replacing = run.replacing;
  request.invoke = [&] {
    cad::ObjectPtr plugin = StartPlugin(run.plugin, std::string());
    if (UsableCores() > 1) exchangeLoad = std::jthread(LoadExchangeModule);
    std::string outcome = RunMenuCommand(*plugin, run.menu);
    skipped = SkippedParts(*plugin);
    return outcome;
  };
  request.transcript = [&] { return backend->TranscriptText(); };
  const runs::RunResult result = runs::RunRecorded(*doc, request);
  writeTranscript();
  forms::SetBackend(nullptr);
  if (!result.error.empty()) {
    std::fprintf(stderr, "korvex %s: %s\n", commandName, result.error.c_str());
    return 1;
  }
  if (run.timings) timings.CommandEnded(*doc);

  // A run that did not complete left the drawing as it was: no file may pass for its mould.
  if (!result.completed) {
    std::string why = result.outcome.empty() ? "ended without a result" : result.outcome;
    if (const auto& failure = backend->Failure())
      if (std::string text = runs::ExplainMouldFailure(run.answers, *failure); !text.empty())
        why = "failed: " + text;
    std::fprintf(stderr, "korvex %s: %s %s; %s (transcript.txt in %s)\n", commandName,
                 run.plugin.c_str(), why.c_str(),
                 run.replacing ? "nothing was changed" : "no mould files written", run.out.c_str());
    return 1;
  }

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
  // A mould with parts missing is not what was asked for, even when the command ran to its end.
  if (!skipped.empty()) {
    std::fprintf(stderr, "korvex %s: %zu parts left out of the mould:\n", commandName,
                 skipped.size());
    for (const std::string& why : skipped) std::fprintf(stderr, "  %s\n", why.c_str());
    return 1;
  }
  return 0;
}

KORVEX_COMMAND(run_, "run", kUsage, Run);

}  // namespace korvex::cli
