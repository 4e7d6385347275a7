// The drawing: every solid with its tag, layer, colour, shape and attribute records, the layers,
// and the hooks through which the window and the automation server hear about changes. The host
// classes (host_classes.h) change the drawing only through the members below, so that tags stay
// unique, caches of changed shapes are dropped, and the hooks fire.
//
// Lengths in a shape are model units (metres); records keep the numbers exactly as written.
#pragma once

#include <TopoDS_Shape.hxx>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvex/host/run_record.h"
#include "korvex/host/solid_shape.h"

namespace korvex {

// One attribute record as attached to a solid (a copy of the plug-in's record object).
struct AttributeData {
  std::string className;
  std::vector<std::pair<std::string, std::string>> texts;  // in the order keys were first written
  bool hasInsert = false;  // an insert description was written (flags, origin, direction, values)
  std::array<int, 3> flags{0, 0, 0};
  std::array<double, 3> origin{0, 0, 0};
  std::array<double, 3> direction{0, 0, 0};
  std::vector<std::pair<int, double>> values;  // (index, value) in the order written

  // The value of a text key, or null.
  const std::string* Text(std::string_view key) const;
  bool operator==(const AttributeData&) const = default;
};

struct Layer {
  std::int16_t index = 0;
  std::string name;
  int state = 0;  // -1: the layer's flag is set (in use); 0: cleared
};

// Crossing queries keep a prepared intersector per solid; the drawing drops it when the shape
// changes. Defined where the crossings are computed.
struct RayCache;
// The cylinders and cones a solid is the union of, when the modeller made it so; defined with the
// coaxial unions.
struct CoaxialForm;
// How the modeller was asked to make a solid (recipe.h).
struct Recipe;

struct SolidEntity {
  int tag = 0;  // 0 once deleted
  std::int16_t layer = 0;
  int colour = 7;
  SolidShape shape;
  std::vector<AttributeData> records;
  std::shared_ptr<RayCache> rayCache;  // owned by the crossing code; reset on every shape change
  std::shared_ptr<const CoaxialForm> coaxial;  // null unless known; reset on every shape change
  std::shared_ptr<const Recipe> recipe;        // null for a loaded solid

  // The last "MOULD" record (the one the bill of materials and the drawings read), or null.
  const AttributeData* MouldRecord() const;
  // The "CODE" text of the last "MOULD" record, or null.
  const std::string* Code() const;
};

using SolidPtr = std::shared_ptr<SolidEntity>;

// How the modeller saves work. Every setting gives the same drawing; with all of them off each
// operation is done in full the moment it is asked, which is what the others are checked against.
struct ModellerOptions {
  bool coaxialUnions = true;  // a union of cylinders and cones on one axis as one revolved profile
  bool deferredCuts = true;   // cuts wait on their target until its shape is read
  // The defaults, or all off when the environment has KORVEX_MODELLER=plain.
  static ModellerOptions FromEnvironment();
};

// The drawing's content at one moment, for undo: every live solid (the entity itself, so that
// handles to it stay valid, and its fields then), the layers and the run records. Shapes are
// shared, never copied: a kernel shape does not change once made.
struct DocumentState {
  std::vector<std::pair<SolidPtr, SolidEntity>> solids;
  std::vector<Layer> layers;
  std::vector<RunRecord> runs;
};

class Document {
 public:
  // A new drawing with layer 0 named "0" (flag set) and no solids.
  static std::shared_ptr<Document> Create();
  // Reads a drawing saved by Save; throws std::runtime_error naming the file when it is missing,
  // damaged or not a drawing.
  static std::shared_ptr<Document> Load(const std::filesystem::path& file);
  // Writes a temporary file beside `file` and renames it over `file`; throws std::runtime_error
  // naming the file on failure (the old file is then untouched).
  void Save(const std::filesystem::path& file) const;

  // --- reading -----------------------------------------------------------------------------
  // Every solid, in tag order.
  std::vector<SolidPtr> Solids() const;
  SolidPtr FindSolid(int tag) const;
  // True when `solid` is a live solid of this drawing.
  bool Contains(const SolidEntity& solid) const;
  std::size_t SolidCount() const { return solids_.size(); }
  const std::vector<Layer>& Layers() const { return layers_; }
  const Layer* FindLayer(std::int16_t index) const;
  const Layer* FindLayer(std::string_view name) const;
  // Name of a layer index, "" when there is none.
  std::string LayerName(std::int16_t index) const;
  // The next tag a new solid gets.
  int NextTag() const { return nextTag_; }
  // Grows by one on every change of the drawing.
  std::uint64_t Revision() const { return revision_; }
  // The plug-in commands that built into the drawing, oldest first.
  const std::vector<RunRecord>& Runs() const { return runs_; }
  // What Load skipped of the file and why (a damaged run record), one message each.
  const std::vector<std::string>& LoadProblems() const { return loadProblems_; }

  // --- changing ----------------------------------------------------------------------------
  // Throws std::runtime_error when every tag has been given out (a loaded drawing may be full).
  SolidPtr AddSolid(TopoDS_Shape shape, std::int16_t layer = 0, int colour = 7);
  void SetShape(SolidEntity& solid, TopoDS_Shape shape);
  // Leaves `tools` waiting on the solid's shape (see SolidShape); the solid's prepared crossings
  // stay, as no ray that misses the tools meets anything new.
  void DeferCut(SolidEntity& solid, std::vector<SolidShape::WaitingCut> tools);
  void SetStyle(SolidEntity& solid, std::int16_t layer, int colour);
  void AddRecord(SolidEntity& solid, AttributeData record);
  // Removes the solid from the drawing; its tag becomes 0 for every handle. The run that made it
  // forgets it; a run left with no solid is dropped.
  void RemoveSolid(SolidEntity& solid);
  // Puts the record at `index` (at the end when past it).
  void InsertRun(std::size_t index, RunRecord run);

  // Undo and redo: the content now, and back to a content taken before. The tag counter never
  // goes back, so a tag is not given out twice; the solids of the state get their own tags again.
  DocumentState State() const;
  void Restore(const DocumentState& state);
  // Adds a layer (or returns the index of the one of that name).
  std::int16_t AddLayer(std::string_view name);
  // The layer of that index, made (named by its number, flag cleared) when the drawing has none.
  void EnsureNumberedLayer(std::int16_t index);
  // Ignored for an index the drawing does not have.
  void SetLayerState(std::int16_t index, int state);

  // Creations between Begin and End belong together: onChanged fires once, at the outermost End.
  void BeginGeometry();
  void EndGeometry();
  bool InGeometry() const { return geometryDepth_ > 0; }
  // Does now any work the modeller has put off until a shape is read. `thenEach`, when given, is
  // called for each solid whose waiting cuts were made, on the threads that cut, once every cut
  // is under way; it may read the shapes, and nothing may change the drawing meanwhile.
  void FinishPendingWork(const std::function<void(const SolidEntity&)>& thenEach = nullptr) const;
  void Redraw();
  void FitView();

  ModellerOptions modeller = ModellerOptions::FromEnvironment();

  // Hooks of the window and the automation server; any may be empty.
  std::function<void()> onRedraw;
  std::function<void()> onFitView;
  std::function<void()> onChanged;

 private:
  void Changed();

  std::map<int, SolidPtr> solids_;
  std::vector<Layer> layers_;
  std::vector<RunRecord> runs_;
  std::vector<std::string> loadProblems_;
  int nextTag_ = 1;
  std::uint64_t revision_ = 0;
  int geometryDepth_ = 0;
  bool changePending_ = false;
};

}  // namespace korvex
