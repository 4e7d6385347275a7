// Undo and redo of a drawing: the drawing's content after every step, kept as states that share
// the solids' shapes (no geometry is copied). A step is what the user did in one go — a plug-in
// command, an edit, a deletion, an import — bracketed by Begin and End; changes made between steps
// by other programs become one step of their own at the next Checkpoint.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "korvex/host/document.h"

namespace korvex {

class History {
 public:
  // Forgets every step; the drawing as it is now is where undo stops.
  void Reset(const Document& doc);

  // Starts a step: Undo after End brings back the drawing as it is now. A Begin inside an open
  // step is part of that step.
  void Begin(const Document& doc, std::string label);
  // Ends the outermost open step; a step that changed nothing is not kept.
  void End(const Document& doc);
  // Ends the open step and puts the drawing back as it was at its Begin.
  void Abandon(Document& doc);
  bool InStep() const { return depth_ > 0; }

  // Changes since the last step, made outside one, become a step labelled `label`.
  void Checkpoint(const Document& doc, const std::string& label = "changes by other programs");

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // The label of the step Undo / Redo would take back or do again ("" when none).
  std::string UndoLabel() const { return undo_.empty() ? "" : undo_.back().label; }
  std::string RedoLabel() const { return redo_.empty() ? "" : redo_.back().label; }
  // False when there is nothing to undo / redo (or a step is open).
  bool Undo(Document& doc);
  bool Redo(Document& doc);

  // How many steps are kept back; older ones are forgotten.
  static constexpr std::size_t kDepth = 200;

 private:
  struct Step {
    DocumentState state;  // the drawing on the other side of the step
    std::string label;
  };
  void Keep(const Document& doc, std::string label);

  std::vector<Step> undo_, redo_;
  DocumentState current_;  // the drawing after the last step
  std::uint64_t currentRevision_ = 0;
  int depth_ = 0;
  std::string openLabel_;
};

}  // namespace korvex
