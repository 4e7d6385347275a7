// Running a plug-in command with its run recorded (see recorded_run.h).
#include "korvex/runs/recorded_run.h"

#include <algorithm>
#include <exception>
#include <set>
#include <stdexcept>

namespace korvex::runs {

// Runs a command on the drawing and records the solids it created, found by comparing the solids
// before and after. The state is saved first, so a run that throws or does not complete is undone,
// including the removal of a replaced run's solids. Geometry still open is closed before that
// restore.
RunResult RunRecorded(Document& doc, const RunRequest& request) {
  if (request.replacing && *request.replacing >= doc.Runs().size())
    throw std::logic_error("RunRecorded: no run " + std::to_string(*request.replacing + 1));
  const DocumentState before = doc.State();
  RunResult result;
  try {
    doc.BeginGeometry();
    if (request.replacing) {
      // The loop walks a copy of the tags, since removing solids may change the record.
      for (int tag : std::vector<int>(doc.Runs()[*request.replacing].tags))
        if (SolidPtr old = doc.FindSolid(tag)) doc.RemoveSolid(*old);
    }
    doc.EndGeometry();
    std::set<const SolidEntity*> existing;
    for (const SolidPtr& s : doc.Solids()) existing.insert(s.get());
    result.outcome = request.invoke();
    RunRecord record{request.plugin, request.menu, request.transcript(), {}};
    for (const SolidPtr& s : doc.Solids())
      if (!existing.count(s.get())) record.tags.push_back(s->tag);
    result.completed =
        result.outcome == "completed" || (result.outcome.empty() && !record.tags.empty());
    if (result.completed && !record.tags.empty()) {
      // A new run goes to the end; a replacement keeps its index unless the list has become
      // shorter: index 2 in a list now 1 long becomes 1.
      result.run = std::min(request.replacing.value_or(doc.Runs().size()), doc.Runs().size());
      doc.InsertRun(result.run, std::move(record));
    }
  } catch (const std::exception& e) {
    result.error = e.what();
  }
  while (doc.InGeometry()) doc.EndGeometry();
  if (!result.completed) doc.Restore(before);
  return result;
}

}  // namespace korvex::runs
