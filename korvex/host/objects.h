// The host's implementations of the cad/ interfaces, bound to one drawing. Only the class table
// (host_classes.cpp) and the host's own code create them; the plug-in sees the cad/ interfaces and
// the by-name members (docs/host-by-name.md).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cad/cad.h"
#include "korvex/host/dispatch.h"
#include "korvex/host/document.h"

namespace korvex {

using DocumentPtr = std::shared_ptr<Document>;

// CadPoint and CadVector: a plain triple.
template <class Interface>
class HostTriple : public dispatch::Dispatched<Interface> {
 public:
  // Keeps the pointer, not a copy of the text, so the name must outlive the object; the class
  // table passes constants. The name is an argument because one template serves both points and
  // vectors.
  explicit HostTriple(const char* className) : className_(className) {}
  std::string_view ClassName() const override { return className_; }
  // Replaces all three coordinates at once, while SetX, SetY and SetZ leave the other two as they
  // were.
  void Set(double x, double y, double z) override { v_ = {x, y, z}; }
  double X() const override { return v_[0]; }
  double Y() const override { return v_[1]; }
  double Z() const override { return v_[2]; }
  void SetX(double v) override { v_[0] = v; }
  void SetY(double v) override { v_[1] = v; }
  void SetZ(double v) override { v_[2] = v; }
  cad::Variant GetProperty(std::string_view name) override;
  void SetProperty(std::string_view name, const cad::Variant& value) override;

 protected:
  std::optional<cad::Variant> Call(std::string_view name, std::vector<cad::Variant>& args) override;

 private:
  const char* className_;
  std::array<double, 3> v_{0, 0, 0};
};

using HostPoint = HostTriple<cad::CadPoint>;
using HostVector = HostTriple<cad::CadVector>;

// A growing sequence of variants with a kind number beside it. Add does not compare the item with
// the kind, so a caller that mixes items gets a mixed list.
class HostList : public dispatch::Dispatched<cad::CadList> {
 public:
  std::string_view ClassName() const override { return cad::classes::kCadList; }
  void Init(int sizeHint, int kind) override;
  int Kind() const override { return kind_; }
  void Add(const cad::Variant& item) override { items_.push_back(item); }
  // The interface counts in int, hence the cast from the vector's unsigned size.
  int Count() const override { return static_cast<int>(items_.size()); }
  cad::Variant Item(int index) const override;
  cad::Variant GetProperty(std::string_view name) override;

  static std::shared_ptr<HostList> Make(int kind);

 protected:
  std::optional<cad::Variant> Call(std::string_view name, std::vector<cad::Variant>& args) override;

 private:
  int kind_ = 0;
  std::vector<cad::Variant> items_;
};

// A layer number and a colour number held apart from any drawing. The setters write these two
// fields and nothing else, so a changed style reaches a solid only when the code holding the style
// passes it on.
class HostEntityStyle : public dispatch::Dispatched<cad::EntityStyle> {
 public:
  std::string_view ClassName() const override { return "Korvex.EntityStyle"; }
  void SetColour(int colour) override { colour_ = colour; }
  void SetLayer(int layerIndex) override { layer_ = layerIndex; }
  // Answers with 1 or 0 because the interface returns int. A fresh style is on layer 0, so
  // IsOnLayer(0) gives 1 before anything is set.
  int IsOnLayer(int layerIndex) const override { return layer_ == layerIndex ? 1 : 0; }
  int Colour() const { return colour_; }
  int LayerIndex() const { return layer_; }
  // Both arguments are plain ints, layer first, so swapping them would compile without a word.
  void Load(int layer, int colour) {
    layer_ = layer;
    colour_ = colour;
  }

 protected:
  std::optional<cad::Variant> Call(std::string_view name, std::vector<cad::Variant>& args) override;

 private:
  int layer_ = 0;
  // The same number as kDefaultColour in palette.h; the two are separate constants and must be
  // changed together to stay equal.
  int colour_ = 7;
};

// A handle to a solid, not the solid itself: several handles can share one entity. Because entity_
// is a shared_ptr, the entity stays in memory as long as a handle holds it, even if the drawing
// has dropped it. Code about to work on the drawing should therefore ask LiveIn, not just test for
// null.
class HostSolid : public dispatch::Dispatched<cad::Solid> {
 public:
  HostSolid(DocumentPtr doc, SolidPtr entity) : doc_(std::move(doc)), entity_(std::move(entity)) {}
  std::string_view ClassName() const override { return cad::classes::kSolid; }
  // 0 stands for an empty handle. The tag is read from the entity without asking the drawing, so a
  // tag other than 0 does not prove that the solid is still drawn.
  int Tag() const override { return entity_ ? entity_->tag : 0; }
  void Fetch() override;
  std::shared_ptr<cad::EntityStyle> Style() override;
  void Commit() override;
  cad::Variant GetProperty(std::string_view name) override;

  // The drawn solid, or null when this handle names none in `doc` (fresh, deleted, foreign).
  SolidPtr LiveIn(const Document& doc) const;
  // Gives the entity as held, which may be null or no longer drawn; LiveIn is the one that checks.
  const SolidPtr& Entity() const { return entity_; }

 protected:
  std::optional<cad::Variant> Call(std::string_view name, std::vector<cad::Variant>& args) override;

 private:
  DocumentPtr doc_;
  SolidPtr entity_;
  std::shared_ptr<HostEntityStyle> style_;
};

// One face crossed by a half-line (GeomOperation 71).
class HostCrossing : public dispatch::Dispatched<cad::Object> {
 public:
  // Shares ownership of the handle, so the body stays usable after the operation that found the
  // crossing has gone.
  HostCrossing(std::shared_ptr<HostSolid> body, double parameter)
      : body_(std::move(body)), parameter_(parameter) {}
  std::string_view ClassName() const override { return "Korvex.Crossing"; }
  cad::Variant GetProperty(std::string_view name) override;
  const std::shared_ptr<HostSolid>& Body() const { return body_; }

 protected:
  // A crossing has no methods to call by name: every name gets nullopt and the arguments are left
  // alone.
  std::optional<cad::Variant> Call(std::string_view, std::vector<cad::Variant>&) override {
    return std::nullopt;
  }

 private:
  std::shared_ptr<HostSolid> body_;
  double parameter_;
};

// The values of a work plane, kept apart from HostWorkPlane so that they can be held through a
// shared pointer. Untouched, they give kind 0 at the origin with the normal along +Z.
struct WorkPlaneData {
  int kind = 0;
  std::array<double, 3> point{0, 0, 0};
  std::array<double, 3> normal{0, 0, 1};
};

class HostWorkPlane : public dispatch::Dispatched<cad::WorkPlane> {
 public:
  // The values are allocated here because SetKind, Kind and Data follow data_ without a null
  // check. Code that replaces data_ must keep it non-null.
  HostWorkPlane() : data_(std::make_shared<WorkPlaneData>()) {}
  std::string_view ClassName() const override { return cad::classes::kWorkPlane; }
  void SetKind(int kind) override { data_->kind = kind; }
  int Kind() const override { return data_->kind; }
  cad::ObjectPtr Definition() override;
  void SetFrom(cad::Object& point) override;
  cad::Variant GetProperty(std::string_view name) override;

  // A reference to the live values, not a copy: a later SetKind shows through it.
  const WorkPlaneData& Data() const { return *data_; }
  static std::shared_ptr<HostWorkPlane> MakePoint(const std::array<double, 3>& p);
  static std::shared_ptr<HostWorkPlane> MakePlane(const std::array<double, 3>& p,
                                                  const std::array<double, 3>& n);

 protected:
  std::optional<cad::Variant> Call(std::string_view name, std::vector<cad::Variant>& args) override;

 private:
  std::shared_ptr<WorkPlaneData> data_;
};

// Gathers one attribute's class, texts, flags, origin, direction and values through separate
// calls, with current_ as the record being filled in.
class HostAttributeRecord : public dispatch::Dispatched<cad::AttributeRecord> {
 public:
  explicit HostAttributeRecord(DocumentPtr doc) : doc_(std::move(doc)) {}
  std::string_view ClassName() const override { return cad::classes::kAttributeRecord; }
  void SetClass(std::string_view name) override;
  void SetText(std::string_view key, std::string_view value) override;
  void SetInsertFlagA(int flag) override;
  void SetInsertFlagB(int flag) override;
  void SetInsertFlagC(int flag) override;
  void SetOrigin(double x, double y, double z) override;
  void SetDirection(double x, double y, double z) override;
  void SetValue(int index, double value) override;
  void AttachTo(int tag) override;
  // Refers to the record's own data, so take a copy if it has to outlast the record.
  const AttributeData& Current() const { return current_; }

 protected:
  std::optional<cad::Variant> Call(std::string_view name, std::vector<cad::Variant>& args) override;

 private:
  DocumentPtr doc_;
  AttributeData current_;
};

// LayerIndex of a missing layer returns this index: no layer has it, so LayerState gives 0 and
// SetLayerState does nothing.
inline constexpr std::int16_t kNoLayer = -1;

// The plug-in's entry to the drawing as a whole: units, layers, redraw and host commands. The
// drawing is shared through doc_, while the last error and the enabled flag belong to each object,
// so two systems on one drawing do not see each other's.
class HostCadSystem : public dispatch::Dispatched<cad::CadSystem> {
 public:
  explicit HostCadSystem(DocumentPtr doc) : doc_(std::move(doc)) {}
  std::string_view ClassName() const override { return cad::classes::kCadSystem; }
  // Converts in place: 250 becomes 0.25. A second call on the same variable divides again, so
  // convert each length once.
  void ToModelUnits(double& length) const override { length /= 1000.0; }
  void FromModelUnits(double& length) const override;
  void AngleToModelUnits(double& degrees) const override;
  void AngleFromModelUnits(double& radians) const override;
  // The bracket is kept by the drawing, not here, so all systems bound to the same drawing work on
  // the same one.
  void BeginGeometry() override { doc_->BeginGeometry(); }
  void EndGeometry() override { doc_->EndGeometry(); }
  void Redraw() override { doc_->Redraw(); }
  void RunHostCommand(int command) override;
  std::int16_t LayerIndex(std::string_view name) override;
  // Reading the error does not clear it.
  int LastError() const override { return lastError_; }
  void CreateLayer(std::string_view name, std::int16_t& indexOut) override;
  int LayerState(std::int16_t index) const override;
  void SetLayerState(std::int16_t index, int state) override;
  void SetEnabled(int enabled) override { enabled_ = enabled; }
  cad::Variant GetProperty(std::string_view name) override;

 protected:
  std::optional<cad::Variant> Call(std::string_view name, std::vector<cad::Variant>& args) override;

 private:
  DocumentPtr doc_;
  int lastError_ = 0;
  int enabled_ = -1;
};

// Makes and changes solids in the drawing. The operations return nothing: a caller looks at Status
// for the outcome and asks LastSolid or Solids for what was made. Status, message and results
// therefore belong to one modeller object, and a second modeller on the same drawing has its own.
class HostSolidModeller : public dispatch::Dispatched<cad::SolidModeller> {
 public:
  explicit HostSolidModeller(DocumentPtr doc) : doc_(std::move(doc)) {}
  std::string_view ClassName() const override { return cad::classes::kSolidModeller; }
  void CreateBox(double dx, double dy, double dz, const cad::CadPoint& origin,
                 const cad::CadVector& first, const cad::CadVector& second) override;
  void CreateCylinder(double radius, double height, const cad::CadPoint& baseCentre,
                      const cad::CadVector& reference, const cad::CadVector& axis) override;
  void CreateCone(double startRadius, double height, double angle, const cad::CadPoint& startCentre,
                  const cad::CadVector& reference, const cad::CadVector& axis) override;
  void Unite(cad::CadList& solids) override;
  void Subtract(cad::Solid& target, cad::CadList& tools) override;
  void Copy(cad::Solid& solid) override;
  void Delete(cad::Solid& solid) override;
  std::shared_ptr<cad::Solid> LastSolid() override;
  std::shared_ptr<cad::CadList> Solids() override;
  void LoadAllSolids() override;
  int Status() const override { return status_; }
  // Resets the number only; message_ keeps its text, so LastMessage can still describe a failure
  // while Status is 0.
  void ClearStatus() override { status_ = 0; }
  void Translate(cad::CadList& solids, const cad::CadVector& direction, double distance) override;
  void Rotate(cad::CadList& solids, const cad::CadVector& direction, const cad::CadPoint& axisPoint,
              double angleDegrees) override;
  cad::Variant GetProperty(std::string_view name) override;
  // What the last failure was, for the log and tests ("" after a success).
  const std::string& LastMessage() const { return message_; }

 protected:
  std::optional<cad::Variant> Call(std::string_view name, std::vector<cad::Variant>& args) override;

 private:
  template <class F>
  void Run(F&& operation);
  SolidPtr Drawn(cad::Solid& solid) const;
  // Leaves the cut waiting on the target when it cannot fail (see SolidShape); false when it must
  // be made now.
  bool DeferCut(SolidEntity& target, const std::vector<SolidPtr>& cutters,
                const std::vector<TopoDS_Shape>& tools);
  std::vector<SolidPtr> DrawnList(cad::CadList& list, bool allowEmpty) const;

  DocumentPtr doc_;
  int status_ = 0;
  std::string message_;
  // Owning pointers, so these entities stay in memory while the modeller holds them.
  std::vector<SolidPtr> made_;
  std::shared_ptr<HostSolid> lastTarget_;  // Subtract hands back the caller's own handle
};

// One numbered operation run in stages: set the inputs and the code, call Execute, then read
// Failed and the results. The setters shown here touch neither failed_ nor the results, so after
// an input is changed the getters still give the previous outcome until Execute runs again.
class HostGeomOperation : public dispatch::Dispatched<cad::GeomOperation> {
 public:
  explicit HostGeomOperation(DocumentPtr doc);
  std::string_view ClassName() const override { return cad::classes::kGeomOperation; }
  // Keeps the items in a vector of its own, so what the caller adds to the list afterwards is not
  // seen; set the input again to pass it on.
  void SetInputEntities(cad::CadList& entities) override { entities_ = Snapshot(entities); }
  void SetInputValues(cad::CadList& values) override { values_ = Snapshot(values); }
  void SetInputSolids(cad::CadList& solids) override { solids_ = Snapshot(solids); }
  void SetCode(int code) override { code_ = code; }
  void Execute() override;
  bool Failed() const override { return failed_; }
  // Hands out the operation's own list, not a copy, so an Add by the caller changes what the next
  // call returns.
  std::shared_ptr<cad::CadList> ResultEntities() override { return resultEntities_; }
  double ResultValue() const override { return resultValue_; }
  std::shared_ptr<cad::CadList> Results() override { return results_; }
  cad::Variant GetProperty(std::string_view name) override;

 protected:
  std::optional<cad::Variant> Call(std::string_view name, std::vector<cad::Variant>& args) override;

 private:
  struct Input {
    // Differs from the 0 a new HostList starts with, so an input that was never set can be told
    // from a fresh empty list.
    int kind = -1;
    std::vector<cad::Variant> items;
  };
  static Input Snapshot(const cad::CadList& list);
  void MoveAlong();
  void PlaneDistance();
  void AxisCrossings();

  DocumentPtr doc_;
  Input entities_, values_, solids_;
  int code_ = 0;
  bool failed_ = false;
  double resultValue_ = 0;
  std::shared_ptr<HostList> resultEntities_, results_;
};

}  // namespace korvex
