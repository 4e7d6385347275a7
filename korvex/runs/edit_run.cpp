// Editing a recorded run headless, and its JSON for automation clients (see edit_run.h).
#include "korvex/runs/edit_run.h"

#include <stdexcept>

#include "korvex/cli/plugin_calls.h"
#include "platform/forms/model/backend_slot.h"
#include "platform/forms/scripted/scripted_backend.h"

namespace korvex::runs {

// Replays a recorded command with changed answers and translates between that edit and JSON.
// EditRunFromJson checks the parameters through ChangesFromJson, picks the run and its plug-in
// object, and calls EditRecordedRun. That turns the edited transcript into a script, installs a
// scripted back end to answer the dialogs, and lets RunRecorded swap the old run's solids for the
// new ones or restore the drawing. A run that does not complete comes back as a result from
// EditRecordedRun but as an exception from EditRunFromJson.
EditResult EditRecordedRun(Document& doc, std::size_t index, const MouldChanges& changes,
                           cad::Object& plugin) {
  if (index >= doc.Runs().size())
    throw std::runtime_error("the drawing has " + std::to_string(doc.Runs().size()) +
                             " recorded runs, not " + std::to_string(index + 1));
  // A copy, because RunRecorded changes the drawing's runs while the callback below still reads
  // the menu from here.
  const RunRecord record = doc.Runs()[index];
  const MouldAnswers answers = EditMouldTranscript(record.transcript, changes);
  auto scripted = forms::ScriptedBackend::FromText(answers.script,
                                                   "run " + std::to_string(index + 1) + " edited");
  // Remembers the installed back end before the scripted one takes its place; the destructor puts
  // it back on return and on an exception alike.
  struct Swap {
    std::shared_ptr<forms::Backend> before = forms::detail::InstalledBackend();
    ~Swap() { forms::SetBackend(before); }
  } swap;
  forms::SetBackend(scripted);
  RunRequest request;
  request.plugin = record.plugin;
  request.menu = record.menu;
  request.replacing = index;
  request.invoke = [&] { return cli::RunMenuCommand(plugin, record.menu); };
  request.transcript = [&] { return scripted->TranscriptText(); };
  EditResult edit;
  edit.result = RunRecorded(doc, request);
  edit.transcript = scripted->TranscriptText();
  // The script's failure matters only if the run did not complete; the text stays empty when the
  // failing line picked no size or thickness.
  if (!edit.result.completed && scripted->Failure())
    edit.failure = ExplainMouldFailure(answers, *scripted->Failure());
  return edit;
}

nlohmann::json RunsToJson(const Document& doc) {
  nlohmann::json runs = nlohmann::json::array();
  for (std::size_t i = 0; i < doc.Runs().size(); ++i) {
    const RunRecord& r = doc.Runs()[i];
    runs.push_back({{"run", i + 1},
                    {"plugin", r.plugin},
                    {"menu", r.menu},
                    {"label", DescribeMouldRun(r.transcript)},
                    {"tags", r.tags},
                    {"transcript", r.transcript}});
  }
  return runs;
}

namespace {

std::pair<double, double> Pair(const nlohmann::json& j, const char* name) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    throw std::invalid_argument(std::string("\"") + name + "\" must be two numbers (millimetres)");
  return {j[0].get<double>(), j[1].get<double>()};
}

}  // namespace

MouldChanges ChangesFromJson(const nlohmann::json& p) {
  MouldChanges c;
  if (!p.is_object()) throw std::invalid_argument("the changes must be an object");
  // An unknown key is refused rather than ignored, so a misspelt change cannot pass as an edit
  // that changes nothing. "run" is let through because EditRunFromJson reads it from the same
  // object.
  for (const auto& [key, value] : p.items()) {
    (void)value;
    if (key != "run" && key != "type" && key != "size" && key != "at" && key != "gaps" &&
        key != "thickness")
      throw std::invalid_argument("no change \"" + key + "\"");
  }
  if (p.contains("type")) {
    const nlohmann::json& t = p["type"];
    if (!t.is_number_integer() || t.get<int>() < 1 || t.get<int>() > 3)
      throw std::invalid_argument("\"type\" is 1, 2 or 3");
    c.type = t.get<int>();
  }
  if (p.contains("size")) {
    if (!p["size"].is_string() || p["size"].get<std::string>().empty())
      throw std::invalid_argument("\"size\" must be a size code");
    c.size = p["size"].get<std::string>();
  }
  if (p.contains("at")) c.at = Pair(p["at"], "at");
  if (p.contains("gaps")) c.gaps = Pair(p["gaps"], "gaps");
  if (p.contains("thickness")) {
    if (!p["thickness"].is_object())
      throw std::invalid_argument("\"thickness\" must map plate steps to millimetres");
    for (const auto& [step, mm] : p["thickness"].items()) {
      double s = 0;
      // JSON keys are text, so the step is parsed: "30" gives 30, while "30.5" differs from its
      // integer part and is refused. Whether the mould type has that step is checked later, in
      // EditMouldTranscript.
      if (!ParseNumber(step, s) || s != static_cast<int>(s) || !mm.is_number() ||
          mm.get<double>() <= 0)
        throw std::invalid_argument("\"thickness\" needs \"STEP\": millimetres, not \"" + step +
                                    "\": " + mm.dump());
      c.thickness[static_cast<int>(s)] = mm.get<double>();
    }
  }
  return c;
}

nlohmann::json EditRunFromJson(Document& doc, const nlohmann::json& params,
                               const std::function<cad::ObjectPtr(const std::string&)>& plugin) {
  const MouldChanges changes = ChangesFromJson(params);
  // With no runs, size() - 1 would wrap around, so the index is 0, which the bounds check below
  // refuses.
  std::size_t index = doc.Runs().empty() ? 0 : doc.Runs().size() - 1;
  if (params.contains("run")) {
    const nlohmann::json& n = params["run"];
    if (!n.is_number_integer() || n.get<long long>() < 1)
      throw std::invalid_argument("\"run\" is a run number from 1");
    index = static_cast<std::size_t>(n.get<long long>() - 1);
  }
  if (index >= doc.Runs().size())
    throw std::runtime_error("the drawing has " + std::to_string(doc.Runs().size()) +
                             " recorded runs, not " + std::to_string(index + 1));
  const cad::ObjectPtr object = plugin(doc.Runs()[index].plugin);
  const EditResult edit = EditRecordedRun(doc, index, changes, *object);
  if (!edit.result.completed) {
    const std::string& o = edit.result.outcome;
    // The most specific reason wins: the choice that could not be followed, then the exception's
    // message, then the plug-in's outcome, with a leading "failed: " (8 characters) cut off.
    throw std::runtime_error("the edit of run " + std::to_string(index + 1) + " changed nothing: " +
                             (!edit.failure.empty()        ? edit.failure
                              : !edit.result.error.empty() ? edit.result.error
                              : o.rfind("failed: ", 0) == 0
                                  ? o.substr(8)
                                  : "the run ended " + (o.empty() ? "without a result" : o)));
  }
  return {{"run", edit.result.run + 1},
          {"outcome", edit.result.outcome},
          {"tags", doc.Runs()[edit.result.run].tags}};
}

}  // namespace korvex::runs
