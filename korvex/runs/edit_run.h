// A recorded run run again with changed answers and no one at the dialogs: the scripted back end
// answers them from the edited transcript while the run lasts, and the back end in use before
// (the window's) is put back after. Also the run records and the changes as automation clients
// send and read them (docs/automation-protocol.md).
#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "cad/object.h"
#include "korvex/host/document.h"
#include "korvex/runs/mould_answers.h"
#include "korvex/runs/recorded_run.h"

namespace korvex::runs {

struct EditResult {
  RunResult result;
  std::string transcript;  // of the new run
  // The choice the dialogs could not follow, in the user's words; "" when no choice was to blame.
  std::string failure;
};

// `plugin` is the started plug-in object of the run's class. The drawing is as it was when the run
// does not complete. Throws std::runtime_error when the record is not of a mould command.
EditResult EditRecordedRun(Document& doc, std::size_t index, const MouldChanges& changes,
                           cad::Object& plugin);

// [{"run": 1, "plugin", "menu", "label", "tags", "transcript"}, ...]
nlohmann::json RunsToJson(const Document& doc);
// {"type": 2, "size": "296_346", "at": [x, y], "gaps": [b4, b5], "thickness": {"30": 36}}, each
// optional. Throws std::invalid_argument naming the field that is wrong.
MouldChanges ChangesFromJson(const nlohmann::json& params);

// The protocol's edit: {"run": N from 1 (default the last), and the changes}. `plugin` gives the
// started plug-in object of a class. Returns {"run": N, "outcome", "tags"} of the new run; throws
// std::invalid_argument for bad params and std::runtime_error (naming the choice) when the run
// does not complete — the drawing is then unchanged.
nlohmann::json EditRunFromJson(Document& doc, const nlohmann::json& params,
                               const std::function<cad::ObjectPtr(const std::string&)>& plugin);

}  // namespace korvex::runs
