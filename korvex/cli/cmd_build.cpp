// `korvex build`: one mould built headless with the common answers written for the user (mould
// type, size, position, thickness of each plate or its default), run like `korvex run`.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "korvex/cli/command.h"
#include "korvex/cli/plugin_run.h"
#include "platform/forms/scripted/script.h"

namespace korvex::cli {
namespace {

constexpr const char* kUsage =
    "--type 1|2|3 --size CODE [--at X,Y] [--gaps B4,B5] [--thickness STEP=MM ...] "
    "[--no-picture] [--timings] --out DIR  build one mould base headless";

// The plate steps of each mould type, in the order their dialogs come.
const std::vector<int>& PlateSteps(int type) {
  static const std::vector<int> type1{10, 20, 30, 40, 50, 70, 60};
  static const std::vector<int> type23{10, 30, 40, 80, 70, 60};
  return type == 1 ? type1 : type23;
}

// A number given on the command line ("." as separator).
bool ParseNumber(const std::string& text, double& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  // "inf" and "nan" parse too, but no position, gap or thickness can be one.
  return first != last && ec == std::errc() && end == last && std::isfinite(value);
}

// What a mould can have: its centre within the model's extent (100 m either side), its halves
// at no negative distance from the parting plane (they would overlap) and at most 10 m from it.
constexpr double kMaxPositionMm = 100000;
constexpr double kMaxGapMm = 10000;

bool ParsePair(const std::string& text, double& a, double& b) {
  const std::size_t comma = text.find(',');
  return comma != std::string::npos && ParseNumber(text.substr(0, comma), a) &&
         ParseNumber(text.substr(comma + 1), b);
}

// A number as answers scripts write it: shortest form, "." as separator in every locale.
std::string ScriptNumber(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value == 0 ? 0.0 : value,
                                 std::chars_format::general, 15);
  (void)ec;
  return std::string(buffer, end);
}

int Build(const Args& args) {
  int type = 0;
  std::string size;
  bool at = false, gaps = false;
  double x = 0, y = 0, b4 = 0, b5 = 0;
  std::map<int, double> thickness;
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
    if (a == "--type") {
      if (v != "1" && v != "2" && v != "3") return UsageError("build", "--type is 1, 2 or 3");
      type = v[0] - '0';
    } else if (a == "--size") {
      size = v;
    } else if (a == "--at") {
      if (!ParsePair(v, x, y)) return UsageError("build", "--at needs X,Y in millimetres");
      if (std::abs(x) > kMaxPositionMm || std::abs(y) > kMaxPositionMm)
        return UsageError("build", "--at " + v + ": X and Y lie from -100000 to 100000 mm");
      at = true;
    } else if (a == "--gaps") {
      if (!ParsePair(v, b4, b5)) return UsageError("build", "--gaps needs B4,B5 in millimetres");
      if (b4 < 0 || b5 < 0 || b4 > kMaxGapMm || b5 > kMaxGapMm)
        return UsageError("build", "--gaps " + v +
                                       ": each lies from 0 to 10000 mm (a negative "
                                       "gap makes the halves overlap)");
      gaps = true;
    } else if (a == "--thickness") {
      const std::size_t eq = v.find('=');
      double step = 0, mm = 0;
      if (eq == std::string::npos || !ParseNumber(v.substr(0, eq), step) ||
          !ParseNumber(v.substr(eq + 1), mm) || mm <= 0 || mm > kMaxGapMm)
        return UsageError("build",
                          "--thickness needs STEP=MM with MM above 0 and at most 10000, "
                          "e.g. 10=27");
      if (!(step >= 10 && step <= 80) || step != static_cast<int>(step))
        return UsageError("build", "no plate step " + v.substr(0, eq));
      thickness[static_cast<int>(step)] = mm;
    } else if (a == "--out") {
      run.out = v;
    } else {
      return UsageError("build", "unknown argument \"" + a + "\"");
    }
  }
  if (type == 0) return UsageError("build", "--type is required");
  if (size.empty()) return UsageError("build", "--size is required");
  if (run.out.empty()) return UsageError("build", "--out DIR is required");
  const std::vector<int>& steps = PlateSteps(type);
  for (const auto& [step, mm] : thickness) {
    (void)mm;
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
  std::ostringstream s;
  int line = 0;
  std::map<int, std::string> choiceOfLine;
  const auto add = [&](const std::string& text) {
    s << text << "\n";
    return ++line;
  };
  add("# korvex build --type " + std::to_string(type) + " --size " + size);
  add("dialog FrmChoice");
  add("click Image" + std::to_string(type));
  add("dialog FrmMould");
  choiceOfLine[add("select List1 " + Quote(size))] = "size";
  if (at || gaps) {
    add("click CmdOpt");
    const double values[] = {x, y, b4, b5};
    for (int box = 1; box <= 4; ++box)
      add("type Text" + std::to_string(box) + " " + Quote(ScriptNumber(values[box - 1])));
  }
  add("click CmdOk");
  for (int step : steps) {
    add("# plate step " + std::to_string(step));
    add("dialog FrmSpess");
    if (auto it = thickness.find(step); it != thickness.end())
      choiceOfLine[add("select List1 " + Quote(ScriptNumber(it->second)))] = std::to_string(step);
    add("click CmdOk");
  }
  run.answers = s.str();
  run.answersName = "the answers of korvex build";
  run.explainFailure = [choiceOfLine, size, thickness](const forms::ScriptFailure& failure) {
    const auto choice = choiceOfLine.find(failure.line);
    if (choice == choiceOfLine.end()) return std::string();
    std::string valid;
    for (const std::string& entry : failure.entries) valid += (valid.empty() ? "" : ", ") + entry;
    if (choice->second == "size")
      return "the catalogue has no mould size \"" + size + "\"; its sizes: " + valid;
    const int step = std::stoi(choice->second);
    return "plate step " + choice->second + " of size " + size + " offers no thickness of " +
           ScriptNumber(thickness.at(step)) + " mm; it offers: " + valid;
  };
  return RunPluginCommand("build", run);
}

}  // namespace

KORVEX_COMMAND(build_, "build", kUsage, Build);

}  // namespace korvex::cli
