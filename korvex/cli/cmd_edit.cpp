// `korvex edit`: a recorded mould run of a saved drawing run again with some answers changed; its
// solids are replaced by the new ones, and the outputs of `korvex build` go into the output
// folder. The drawing file itself is only read.
#include <cstdio>
#include <stdexcept>

#include "korvex/cli/command.h"
#include "korvex/cli/plugin_run.h"
#include "korvex/cli/run_options.h"
#include "korvex/host/document.h"
#include "korvex/runs/mould_answers.h"

namespace korvex::cli {
namespace {

constexpr const char* kUsage =
    "DRAWING.kxd [--run N] [--type 1|2|3] [--size CODE] [--at X,Y] [--gaps B4,B5] "
    "[--thickness STEP=MM ...] [--no-picture] --out DIR  change a recorded mould run and rebuild "
    "it (run N from 1, default the last)";

// Collects the options into changes and a PluginRun, picks one recorded run of the loaded drawing,
// turns its transcript plus the changes into answers, and leaves the replay and the output files
// to RunPluginCommand. Bad arguments return 2 before the drawing is opened; later failures return
// 1.
int Edit(const Args& args) {
  if (args.empty() || args[0].rfind("--", 0) == 0)
    return UsageError("edit", "the drawing file comes first");
  runs::MouldChanges changes;
  PluginRun run;
  // Stays 0 when --run is not given, which is unambiguous because the option accepts numbers from
  // 1 only.
  int number = 0;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--no-picture") {
      run.picture = false;
      continue;
    }
    // Every option from here on takes a value, so a flag without one has to be handled above this
    // check.
    if (i + 1 >= args.size()) return UsageError("edit", "unknown argument or missing value: " + a);
    const std::string& v = args[++i];
    try {
      // A false result means the option is not a mould one, and it falls through to --out and
      // --run.
      if (ReadMouldOption(a, v, changes)) continue;
    } catch (const std::invalid_argument& e) {
      return UsageError("edit", e.what());
    }
    if (a == "--out") {
      run.out = v;
    } else if (a == "--run") {
      double n = 0;
      // Comparing with the truncated value rejects fractions: 2.5 becomes 2 and differs.
      if (!runs::ParseNumber(v, n) || n < 1 || n != static_cast<int>(n))
        return UsageError("edit", "--run needs a run number from 1");
      number = static_cast<int>(n);
    } else {
      return UsageError("edit", "unknown argument \"" + a + "\"");
    }
  }
  if (run.out.empty()) return UsageError("edit", "--out DIR is required");

  try {
    run.into = Document::Load(args[0]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvex edit: %s\n", e.what());
    return 1;
  }
  // Load problems are only printed; the edit goes on with what was loaded.
  for (const std::string& problem : run.into->LoadProblems())
    std::fprintf(stderr, "korvex edit: %s\n", problem.c_str());
  const auto& records = run.into->Runs();
  if (records.empty()) {
    std::fprintf(stderr, "korvex edit: %s holds no recorded run\n", args[0].c_str());
    return 1;
  }
  if (number > static_cast<int>(records.size())) {
    std::fprintf(stderr, "korvex edit: %s has %zu recorded runs, not %d\n", args[0].c_str(),
                 records.size(), number);
    return 1;
  }
  // With three records, --run 2 gives index 1 and no --run gives index 2. The empty check above
  // keeps size() - 1 from wrapping around.
  const std::size_t index = number == 0 ? records.size() - 1 : static_cast<std::size_t>(number - 1);
  const RunRecord& record = records[index];
  run.plugin = record.plugin;
  run.menu = record.menu;
  run.replacing = index;
  // Names the script in messages, counting from 1 as --run does.
  run.answersName = args[0] + " run " + std::to_string(index + 1);
  runs::MouldAnswers answers;
  try {
    answers = runs::EditMouldTranscript(record.transcript, changes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvex edit: run %zu: %s\n", index + 1, e.what());
    return 1;
  }
  run.answers = std::move(answers);
  return RunPluginCommand("edit", run);
}

}  // namespace

KORVEX_COMMAND(edit_, "edit", kUsage, Edit);

}  // namespace korvex::cli
