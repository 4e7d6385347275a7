// The drawing's bookkeeping: tags, layers, change notification and the geometry bracket.
#include "korvex/host/document.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <stdexcept>

#include "cad/check.h"
#include "korvex/host/parallel.h"

namespace korvex {

// Keeps the drawing's solids, layers and run records consistent and reports changes through one
// path. Members that alter the content call Changed, which raises the revision and then either
// calls onChanged or, inside a BeginGeometry bracket, leaves that to the outermost EndGeometry.
// Members that change a given solid first check with Contains that it is live here. State and
// Restore carry whole contents for undo, and FinishPendingWork makes the cuts that DeferCut left
// waiting.
const std::string* AttributeData::Text(std::string_view key) const {
  for (const auto& [k, v] : texts)
    if (k == key) return &v;
  return nullptr;
}

const AttributeData* SolidEntity::MouldRecord() const {
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (it->className == "MOULD") return &*it;
  return nullptr;
}

// Searches from the newest record back and passes over a "MOULD" record without a "CODE" text.
// With an older record holding CODE "A" and a newer one holding none, the result is "A", although
// MouldRecord returns the newer one.
const std::string* SolidEntity::Code() const {
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (it->className == "MOULD")
      if (const std::string* code = it->Text("CODE")) return code;
  return nullptr;
}

ModellerOptions ModellerOptions::FromEnvironment() {
  ModellerOptions options;
  const char* mode = std::getenv("KORVEX_MODELLER");
  // Only the exact text "plain" turns the settings off. A setting added to the struct needs its
  // own false here, or it would keep its default.
  if (mode && std::strcmp(mode, "plain") == 0) options = ModellerOptions{false, false};
  return options;
}

std::shared_ptr<Document> Document::Create() {
  auto doc = std::make_shared<Document>();
  doc->layers_.push_back(Layer{0, "0", -1});
  return doc;
}

std::vector<SolidPtr> Document::Solids() const {
  std::vector<SolidPtr> out;
  out.reserve(solids_.size());
  for (const auto& [tag, solid] : solids_) out.push_back(solid);
  return out;
}

SolidPtr Document::FindSolid(int tag) const {
  auto it = solids_.find(tag);
  return it == solids_.end() ? nullptr : it->second;
}

bool Document::Contains(const SolidEntity& solid) const {
  auto it = solids_.find(solid.tag);
  // The address is compared as well as the tag, so a copy of a solid, or another drawing's solid
  // with the same tag, does not count.
  return it != solids_.end() && it->second.get() == &solid;
}

const Layer* Document::FindLayer(std::int16_t index) const {
  for (const Layer& l : layers_)
    if (l.index == index) return &l;
  return nullptr;
}

const Layer* Document::FindLayer(std::string_view name) const {
  for (const Layer& l : layers_)
    if (l.name == name) return &l;
  return nullptr;
}

std::string Document::LayerName(std::int16_t index) const {
  const Layer* l = FindLayer(index);
  return l ? l->name : std::string();
}

SolidPtr Document::AddSolid(TopoDS_Shape shape, std::int16_t layer, int colour) {
  KX_CHECK(!shape.IsNull(), "a drawn solid needs a shape");
  // Tested before the increment below, which would otherwise overflow; the largest tag given out
  // is therefore one less than the largest int.
  if (nextTag_ == std::numeric_limits<int>::max())
    throw std::runtime_error("the drawing has no tag left for a new solid");
  auto solid = std::make_shared<SolidEntity>();
  solid->tag = nextTag_++;
  solid->layer = layer;
  solid->colour = colour;
  solid->shape = std::move(shape);
  solids_[solid->tag] = solid;
  Changed();
  return solid;
}

void Document::SetShape(SolidEntity& solid, TopoDS_Shape shape) {
  KX_CHECK(Contains(solid), "SetShape of a solid of another drawing");
  solid.shape = std::move(shape);
  // Both were worked out from the old shape and would go on describing geometry the solid no
  // longer has.
  solid.rayCache.reset();
  solid.coaxial.reset();
  Changed();
}

void Document::DeferCut(SolidEntity& solid, std::vector<SolidShape::WaitingCut> tools) {
  KX_CHECK(Contains(solid), "DeferCut on a solid of another drawing");
  solid.shape.AddWaiting(std::move(tools));
  solid.coaxial.reset();
  Changed();
}

void Document::SetStyle(SolidEntity& solid, std::int16_t layer, int colour) {
  KX_CHECK(Contains(solid), "SetStyle of a solid of another drawing");
  if (solid.layer == layer && solid.colour == colour) return;
  solid.layer = layer;
  solid.colour = colour;
  Changed();
}

void Document::AddRecord(SolidEntity& solid, AttributeData record) {
  KX_CHECK(Contains(solid), "AddRecord on a solid of another drawing");
  solid.records.push_back(std::move(record));
  Changed();
}

void Document::RemoveSolid(SolidEntity& solid) {
  KX_CHECK(Contains(solid), "RemoveSolid of a solid of another drawing");
  // Copied first because the field is cleared below, while the runs still have to be searched for
  // the old tag.
  const int tag = solid.tag;
  solids_.erase(tag);
  solid.tag = 0;
  solid.rayCache.reset();
  for (RunRecord& run : runs_) std::erase(run.tags, tag);
  std::erase_if(runs_, [](const RunRecord& run) { return run.tags.empty(); });
  Changed();
}

void Document::InsertRun(std::size_t index, RunRecord run) {
  // The index is clamped to keep the iterator in range: index 9 with four runs inserts at 4, the
  // end.
  runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(std::min(index, runs_.size())),
               std::move(run));
  Changed();
}

DocumentState Document::State() const {
  // Finished shapes are what is kept: a state taken with cuts still waiting would make them again
  // on every restore. A cut that fails stays waiting and fails where the shape is read.
  try {
    FinishPendingWork();
  } catch (const std::exception&) {
  }
  DocumentState state;
  state.solids.reserve(solids_.size());
  // Pairs the handle with a copy of its fields, so later changes to the live solid do not reach
  // the state.
  for (const auto& [tag, solid] : solids_) state.solids.emplace_back(solid, *solid);
  state.layers = layers_;
  state.runs = runs_;
  return state;
}

void Document::Restore(const DocumentState& state) {
  // Each present solid is first marked as deleted. Those in the state get their tag back with
  // their fields below; one added since then keeps tag 0, so handles to it no longer pass
  // Contains.
  for (auto& [tag, solid] : solids_) {
    solid->tag = 0;
    solid->rayCache.reset();
  }
  solids_.clear();
  for (const auto& [solid, fields] : state.solids) {
    *solid = fields;
    solids_[solid->tag] = solid;
  }
  layers_ = state.layers;
  runs_ = state.runs;
  Changed();
}

std::int16_t Document::AddLayer(std::string_view name) {
  if (const Layer* l = FindLayer(name)) return l->index;
  std::int16_t next = 0;
  // One past the highest index, not the first gap: layers 0 and 7 give 8.
  for (const Layer& l : layers_) next = std::max<std::int16_t>(next, l.index + 1);
  layers_.push_back(Layer{next, std::string(name), 0});
  Changed();
  return next;
}

void Document::EnsureNumberedLayer(std::int16_t index) {
  if (FindLayer(index) != nullptr) return;
  layers_.push_back(Layer{index, std::to_string(index), 0});
  Changed();
}

void Document::SetLayerState(std::int16_t index, int state) {
  for (Layer& l : layers_)
    if (l.index == index && l.state != state) {
      l.state = state;
      Changed();
    }
}

void Document::BeginGeometry() {
  ++geometryDepth_;
}

void Document::EndGeometry() {
  if (geometryDepth_ == 0) return;  // an unmatched End closes nothing
  if (--geometryDepth_ == 0 && changePending_) {
    // Cleared before the hook runs, so that a bracket opened inside the hook starts with no change
    // pending.
    changePending_ = false;
    if (onChanged) onChanged();
  }
}

void Document::FinishPendingWork(const std::function<void(const SolidEntity&)>& thenEach) const {
  // Each solid's cuts read only their own target and tools (copies of one tool are read side by
  // side, never changed), so different solids are cut at the same time.
  std::vector<const SolidEntity*> waiting;
  for (const auto& [tag, solid] : solids_)
    if (!solid->shape.Waiting().empty()) waiting.push_back(solid.get());
  // Get makes the waiting cuts. The raw pointers hold because solids_ keeps the solids alive for
  // the length of this call.
  const auto cut = [&](std::size_t i) { waiting[i]->shape.Get(); };
  if (thenEach)
    ParallelForThen(waiting.size(), cut, [&](std::size_t i) { thenEach(*waiting[i]); });
  else
    ParallelFor(waiting.size(), cut);
}

void Document::Redraw() {
  if (onRedraw) onRedraw();
}

void Document::FitView() {
  if (onFitView) onFitView();
}

void Document::Changed() {
  // Raised even inside a bracket, and before the hook, so a listener that reads Revision sees the
  // new number.
  ++revision_;
  if (geometryDepth_ > 0) {
    changePending_ = true;
    return;
  }
  if (onChanged) onChanged();
}

}  // namespace korvex
