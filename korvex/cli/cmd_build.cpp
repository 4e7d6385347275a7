// `korvex build`: one mould built headless with the common answers written for the user (mould
// type, size, position, thickness of each plate or its default), run like `korvex run`.
#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "korvex/cli/command.h"
#include "korvex/cli/plugin_run.h"
#include "korvex/cli/run_options.h"
#include "korvex/runs/mould_answers.h"
#include "platform/forms/scripted/script.h"

namespace korvex::cli {
namespace {

using runs::DialogNumber;
using runs::PlateSteps;

constexpr const char* kUsage =
    "--type 1|2|3 --size CODE [--at X,Y] [--gaps B4,B5] [--thickness STEP=MM ...] "
    "[--no-picture] [--timings] --out DIR  build one mould base headless";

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
    if (i + 1 >= args.size()) return UsageError("build", "unknown argument or missing value: " + a);
    const std::string& v = args[++i];
    try {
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
  if (!answers.type) return UsageError("build", "--type is required");
  if (!answers.size) return UsageError("build", "--size is required");
  if (run.out.empty()) return UsageError("build", "--out DIR is required");
  const int type = *answers.type;
  const std::string& size = *answers.size;
  const std::map<int, double>& thickness = answers.thickness;
  const std::vector<int>& steps = PlateSteps(type);
  for (const auto& [step, mm] : thickness) {
    (void)mm;
    if (std::find(steps.begin(), steps.end(), step) == steps.end())
      return UsageError("build", "mould type " + std::to_string(type) + " has no plate step " +
                                     std::to_string(step));
  }

  using forms::script::Quote;
  std::ostringstream s;
  s << "# korvex build --type " << type << " --size " << size << "\n";
  s << "dialog FrmChoice\nclick Image" << type << "\n";
  s << "dialog FrmMould\nselect List1 " << Quote(size) << "\n";
  if (answers.at || answers.gaps) {
    s << "click CmdOpt\n";
    const auto at = answers.at.value_or(std::pair(0.0, 0.0));
    const auto gaps = answers.gaps.value_or(std::pair(0.0, 0.0));
    const double values[] = {at.first, at.second, gaps.first, gaps.second};
    for (int box = 1; box <= 4; ++box)
      s << "type Text" << box << " " << Quote(DialogNumber(values[box - 1])) << "\n";
  }
  s << "click CmdOk\n";
  for (int step : steps) {
    s << "# plate step " << step << "\ndialog FrmSpess\n";
    if (auto it = thickness.find(step); it != thickness.end())
      s << "select List1 " << Quote(DialogNumber(it->second)) << "\n";
    s << "click CmdOk\n";
  }
  run.answers = s.str();
  run.answersName = "the answers of korvex build";
  return RunPluginCommand("build", run);
}

}  // namespace

KORVEX_COMMAND(build_, "build", kUsage, Build);

}  // namespace korvex::cli
