// `korvex build`: one mould built headless with the common answers written for the user (mould
// type, size, position, thickness of each plate or its default), run like `korvex run`.
#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

#include "korvex/cli/command.h"
#include "korvex/cli/plugin_run.h"
#include "korvex/cli/run_options.h"
#include "korvex/runs/mould_answers.h"
#include "platform/forms/scripted/script.h"

namespace korvex::cli {
namespace {

using runs::PlateSteps;
using runs::ScriptNumber;

constexpr const char* kUsage =
    "--type 1|2|3 --size CODE [--at X,Y] [--gaps B4,B5] [--thickness STEP=MM ...] "
    "[--no-picture] [--timings] --out DIR  build one mould base headless";

// Reads the options, checks them against the mould type, then writes the script that answers the
// dialogs in the order they are expected to open. A bad option returns a usage error before the
// plug-in runs.
int Build(const Args& args) {
  runs::MouldChanges answers;
  PluginRun run;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--no-picture") {
      run.picture = false;
      continue;
    }
    if (a == "--timings") {
      run.timings = true;
      continue;
    }
    // The options without a value are dealt with above, so whatever is left needs a following
    // argument; an unknown word at the very end gets this same message.
    if (i + 1 >= args.size()) return UsageError("build", "unknown argument or missing value: " + a);
    const std::string& v = args[++i];
    try {
      // True means the option was a mould option and is stored; false leaves it to the tests
      // below. A value it refuses arrives as invalid_argument and becomes a usage error.
      if (ReadMouldOption(a, v, answers)) continue;
    } catch (const std::invalid_argument& e) {
      return UsageError("build", e.what());
    }
    if (a == "--out") {
      run.out = v;
    } else {
      return UsageError("build", "unknown argument \"" + a + "\"");
    }
  }
  // These tests must come before type and size are dereferenced below.
  if (!answers.type) return UsageError("build", "--type is required");
  if (!answers.size) return UsageError("build", "--size is required");
  if (run.out.empty()) return UsageError("build", "--out DIR is required");
  const int type = *answers.type;
  const std::string& size = *answers.size;
  const std::map<int, double>& thickness = answers.thickness;
  // The valid steps depend on the type, so thicknesses can be checked only now; --thickness may
  // stand before --type.
  const std::vector<int>& steps = PlateSteps(type);
  for (const auto& [step, mm] : thickness) {
    (void)mm;
    // The script loop below looks up only the steps of this type, so a thickness for another step
    // would be dropped without a word if it were not refused here.
    if (std::find(steps.begin(), steps.end(), step) == steps.end()) {
      std::string valid;
      for (int each : steps) valid += (valid.empty() ? "" : ", ") + std::to_string(each);
      return UsageError("build", "mould type " + std::to_string(type) + " has no plate step " +
                                     std::to_string(step) + "; its plate steps: " + valid);
    }
  }

  using forms::script::Quote;
  // The answers, one line at a time; the lines that name the user's choices are kept, so that an
  // answer the dialogs cannot follow is reported as the choice it stands for.
  runs::MouldAnswers script;
  script.Add("# korvex build --type " + std::to_string(type) + " --size " + size);
  script.Add("dialog FrmChoice");
  script.Add("click Image" + std::to_string(type));
  script.Add("dialog FrmMould");
  // The size is recorded under step 0, the thicknesses further down under their plate step.
  script.Add("select List1 " + Quote(size), {0, size});
  // Either option opens the extra boxes, and then all four are filled, a missing pair with zeros:
  // --at 10,20 alone types 10, 20, 0 and 0. With neither option the boxes are left untouched.
  if (answers.at || answers.gaps) {
    script.Add("click CmdOpt");
    const auto at = answers.at.value_or(std::pair(0.0, 0.0));
    const auto gaps = answers.gaps.value_or(std::pair(0.0, 0.0));
    const double values[] = {at.first, at.second, gaps.first, gaps.second};
    for (int box = 1; box <= 4; ++box)
      script.Add("type Text" + std::to_string(box) + " " + Quote(ScriptNumber(values[box - 1])));
  }
  // BuildTimings recognises the start of the build by this press, with FrmMould as the nearest
  // dialog line before it; another dialog line in between would keep its clock from starting.
  script.Add("click CmdOk");
  // One FrmSpess is answered for each step, in the order of PlateSteps. The form has the same name
  // every time, so only this order ties a thickness to its plate. A step without a given thickness
  // just gets OK, which keeps the default.
  for (int step : steps) {
    script.Add("# plate step " + std::to_string(step));
    script.Add("dialog FrmSpess");
    if (auto it = thickness.find(step); it != thickness.end()) {
      const std::string mm = ScriptNumber(it->second);
      script.Add("select List1 " + Quote(mm), {step, mm});
    }
    script.Add("click CmdOk");
  }
  run.answers = std::move(script);
  run.answersName = "the answers of korvex build";
  return RunPluginCommand("build", run);
}

}  // namespace

KORVEX_COMMAND(build_, "build", kUsage, Build);

}  // namespace korvex::cli
