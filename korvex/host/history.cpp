// The undo and redo stacks of a drawing (see history.h).
#include "korvex/host/history.h"

#include <utility>

namespace korvex {

// Keeps current_ as the drawing's state after the last step, with the states before and after it
// on two stacks. A change is noticed by comparing the drawing's revision with currentRevision_, so
// every path that replaces current_ or restores the drawing reads the revision again. depth_
// counts nested Begins, and only the End that brings it back to 0 files a step.
void History::Reset(const Document& doc) {
  undo_.clear();
  redo_.clear();
  depth_ = 0;
  current_ = doc.State();
  currentRevision_ = doc.Revision();
}

void History::Keep(const Document& doc, std::string label) {
  undo_.push_back(Step{std::move(current_), std::move(label)});
  if (undo_.size() > kDepth) undo_.erase(undo_.begin());
  redo_.clear();
  current_ = doc.State();
  currentRevision_ = doc.Revision();
}

void History::Checkpoint(const Document& doc, const std::string& label) {
  if (depth_ == 0 && doc.Revision() != currentRevision_) Keep(doc, label);
}

void History::Begin(const Document& doc, std::string label) {
  // Files outside changes first, so that at an outermost Begin current_ is the drawing as it
  // stands, which Abandon later restores.
  Checkpoint(doc);
  if (depth_++ > 0) return;
  openLabel_ = std::move(label);
}

void History::End(const Document& doc) {
  if (depth_ == 0 || --depth_ > 0) return;
  if (doc.Revision() != currentRevision_) Keep(doc, std::move(openLabel_));
}

void History::Abandon(Document& doc) {
  if (depth_ == 0) return;
  // Closes all nested levels at once; their later End calls find depth_ 0 and return.
  depth_ = 0;
  if (doc.Revision() == currentRevision_) return;
  doc.Restore(current_);
  currentRevision_ = doc.Revision();
}

bool History::Undo(Document& doc) {
  if (depth_ > 0) return false;
  Checkpoint(doc);
  if (undo_.empty()) return false;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  redo_.push_back(Step{std::move(current_), step.label});
  current_ = std::move(step.state);
  doc.Restore(current_);
  currentRevision_ = doc.Revision();
  return true;
}

bool History::Redo(Document& doc) {
  if (depth_ > 0) return false;
  Checkpoint(doc);  // a change since the last step ends what could be redone
  if (redo_.empty()) return false;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  // Needs no kDepth check: only Undo fills redo_, so this puts back no more than Undo took off.
  undo_.push_back(Step{std::move(current_), step.label});
  current_ = std::move(step.state);
  doc.Restore(current_);
  currentRevision_ = doc.Revision();
  return true;
}

}  // namespace korvex
