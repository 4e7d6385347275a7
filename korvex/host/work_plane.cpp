// Work plane entities and the by-name view of their definition: "Point" (x, y, Z), "Vector"
// (cx, cy, cz), the same six numbers directly, and "Put"/"Get" of the point. The views write
// through to the entity.
#include "korvex/host/objects.h"

namespace korvex {

using dispatch::NameIs;
using dispatch::Number;

namespace {

using Names = std::array<const char*, 3>;
// The position of a name is also the index of its number in WorkPlaneData, so the order here must
// stay as it is.
constexpr Names kPointNames{"x", "y", "Z"};
constexpr Names kVectorNames{"cx", "cy", "cz"};

int IndexOf(const Names& names, std::string_view name) {
  for (int i = 0; i < 3; ++i)
    if (NameIs(name, names[i])) return i;
  return -1;
}

// The point or the normal of an entity, by its three names.
class CoordinateView : public dispatch::Dispatched<cad::Object> {
 public:
  // Shares ownership of the data, so a view that a plug-in keeps goes on working after the
  // definition it came from is gone.
  CoordinateView(std::shared_ptr<WorkPlaneData> data, bool normal)
      : data_(std::move(data)), normal_(normal) {}
  std::string_view ClassName() const override {
    return normal_ ? "Korvex.Direction" : "Korvex.Point";
  }
  cad::Variant GetProperty(std::string_view name) override {
    const int i = IndexOf(Own(), name);
    if (i < 0) dispatch::NoMember(ClassName(), name);
    return Coordinates()[i];
  }
  void SetProperty(std::string_view name, const cad::Variant& value) override {
    const int i = IndexOf(Own(), name);
    if (i < 0) dispatch::NoMember(ClassName(), name);
    Coordinates()[i] = Number(value, name);
  }

 protected:
  std::optional<cad::Variant> Call(std::string_view, std::vector<cad::Variant>&) override {
    return std::nullopt;
  }

 private:
  const Names& Own() const { return normal_ ? kVectorNames : kPointNames; }
  // Returns a reference into the entity's data, not a copy; this is what makes an assignment
  // through the view change the work plane itself.
  std::array<double, 3>& Coordinates() { return normal_ ? data_->normal : data_->point; }

  std::shared_ptr<WorkPlaneData> data_;
  bool normal_;
};

// Holds no coordinates of its own. Point and Vector each give a new view on every request, and all
// of them read and write the same shared data, so a change made through one shows in the others.
class Definition : public dispatch::Dispatched<cad::Object> {
 public:
  explicit Definition(std::shared_ptr<WorkPlaneData> data) : data_(std::move(data)) {}
  std::string_view ClassName() const override { return "Korvex.WorkPlaneDefinition"; }
  cad::Variant GetProperty(std::string_view name) override {
    if (NameIs(name, "Point"))
      return cad::ObjectPtr(std::make_shared<CoordinateView>(data_, false));
    if (NameIs(name, "Vector"))
      return cad::ObjectPtr(std::make_shared<CoordinateView>(data_, true));
    // The six names differ from one another, so a name can match in one table at most and the
    // order of the two lookups does not matter.
    if (int i = IndexOf(kPointNames, name); i >= 0) return data_->point[i];
    if (int i = IndexOf(kVectorNames, name); i >= 0) return data_->normal[i];
    dispatch::NoMember(ClassName(), name);
  }
  void SetProperty(std::string_view name, const cad::Variant& value) override {
    if (int i = IndexOf(kPointNames, name); i >= 0) {
      data_->point[i] = Number(value, name);
      return;
    }
    if (int i = IndexOf(kVectorNames, name); i >= 0) {
      data_->normal[i] = Number(value, name);
      return;
    }
    dispatch::NoMember(ClassName(), name);
  }

 protected:
  std::optional<cad::Variant> Call(std::string_view name,
                                   std::vector<cad::Variant>& args) override {
    if (NameIs(name, "Put")) {
      dispatch::ExpectArgs(args, 3, "Put");
      for (int i = 0; i < 3; ++i) data_->point[i] = Number(args, i, name);
      return cad::Variant{};
    }
    if (NameIs(name, "Get")) {
      dispatch::ExpectArgs(args, 3, "Get");
      // The result goes back through the arguments: with the point at (1, 2, 3) they end up
      // holding 1, 2 and 3. What they held before is not read, and the return value stays empty.
      for (int i = 0; i < 3; ++i) args[i] = data_->point[i];
      return cad::Variant{};
    }
    return std::nullopt;
  }

 private:
  std::shared_ptr<WorkPlaneData> data_;
};

}  // namespace

cad::ObjectPtr HostWorkPlane::Definition() {
  // The qualifier is needed because inside this class the plain name Definition means the member
  // function.
  return std::make_shared<korvex::Definition>(data_);
}

void HostWorkPlane::SetFrom(cad::Object& point) {
  std::array<double, 3> p{};
  // Read into a local first, so that an object lacking one of the three names leaves the work
  // plane unchanged. Any object that answers to these names will do, including a point view of
  // this same plane.
  for (int i = 0; i < 3; ++i) p[i] = Number(point.GetProperty(kPointNames[i]), kPointNames[i]);
  // The data is changed in place rather than replaced, so definitions and views already handed out
  // see the new point. The normal keeps its old numbers.
  data_->kind = cad::kWorkPlanePoint;
  data_->point = p;
}

cad::Variant HostWorkPlane::GetProperty(std::string_view name) {
  if (NameIs(name, "Kind")) return double(Kind());
  if (NameIs(name, "Definition")) return Definition();
  dispatch::NoMember(ClassName(), name);
}

std::optional<cad::Variant> HostWorkPlane::Call(std::string_view name,
                                                std::vector<cad::Variant>& args) {
  if (NameIs(name, "SetKind")) {
    dispatch::ExpectArgs(args, 1, "SetKind");
    SetKind(dispatch::Integer(args, 0, name));
    return cad::Variant{};
  }
  if (NameIs(name, "SetFrom")) {
    dispatch::ExpectArgs(args, 1, "SetFrom");
    SetFrom(*dispatch::Object(args, 0, name));
    return cad::Variant{};
  }
  return std::nullopt;
}

// The normal is left at whatever WorkPlaneData starts with, as a work plane of the point kind is
// given by its position.
std::shared_ptr<HostWorkPlane> HostWorkPlane::MakePoint(const std::array<double, 3>& p) {
  auto plane = std::make_shared<HostWorkPlane>();
  plane->data_->kind = cad::kWorkPlanePoint;
  plane->data_->point = p;
  return plane;
}

std::shared_ptr<HostWorkPlane> HostWorkPlane::MakePlane(const std::array<double, 3>& p,
                                                        const std::array<double, 3>& n) {
  auto plane = std::make_shared<HostWorkPlane>();
  plane->data_->kind = cad::kWorkPlanePlane;
  plane->data_->point = p;
  // Stored as given, without scaling to unit length, so reading cx, cy and cz returns the caller's
  // own numbers.
  plane->data_->normal = n;
  return plane;
}

}  // namespace korvex
