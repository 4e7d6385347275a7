// The typed proxies of the cad/ interfaces: each member is one wire call of the same name.
#include <map>

#include "cad/cad.h"
#include "platform/com/proxy/proxies.h"

namespace com::proxy {
namespace {

using Json = wire::Json;

// The object a method call answers (null for none), as a proxy of the interface due.
template <class T>
std::shared_ptr<T> Typed(const RemoteHandle& self, std::string_view method,
                         const char* interfaceName) {
  // Null, or a reply with no "value" at all, becomes an empty pointer, so callers must test the
  // result before using it.
  const Json value = self.Value(method);
  if (value.is_null()) return nullptr;
  // MakeProxy picks the C++ class from the reference's "interface" member, and the cast then
  // checks it against T. On a mismatch the temporary proxy dies here, and its destructor sends the
  // host a release before the error is thrown.
  auto object = std::dynamic_pointer_cast<T>(MakeProxy(self.Link(), value));
  if (!object)
    throw cad::DispatchError(std::string(method) + ": the host answered an object that is not a " +
                             interfaceName);
  return object;
}

// Members that return nothing still go through Value and drop the answer, so each waits for its
// reply and a malformed one throws. The conversions take their argument by reference, which the
// wire cannot do, so InPlace copies the changed value back.
class CadSystemProxy : public Proxy<cad::CadSystem> {
 public:
  using Proxy::Proxy;
  void ToModelUnits(double& v) const override { InPlace("CadSystem.ToModelUnits", v); }
  void FromModelUnits(double& v) const override { InPlace("CadSystem.FromModelUnits", v); }
  void AngleToModelUnits(double& v) const override { InPlace("CadSystem.AngleToModelUnits", v); }
  void AngleFromModelUnits(double& v) const override {
    InPlace("CadSystem.AngleFromModelUnits", v);
  }
  void BeginGeometry() override { Value("CadSystem.BeginGeometry"); }
  void EndGeometry() override { Value("CadSystem.EndGeometry"); }
  void Redraw() override { Value("CadSystem.Redraw"); }
  // The braces build a JSON array even for one argument: RunHostCommand(7) sends "args": [7].
  // Arguments are matched by position, so their order here is part of the protocol.
  void RunHostCommand(int command) override { Value("CadSystem.RunHostCommand", {command}); }
  std::int16_t LayerIndex(std::string_view name) override {
    return static_cast<std::int16_t>(IntValue("CadSystem.LayerIndex", {std::string(name)}));
  }
  int LastError() const override { return IntValue("CadSystem.LastError"); }
  void CreateLayer(std::string_view name, std::int16_t& indexOut) override {
    // indexOut travels both ways: it is sent as the second argument and read back from position 1
    // of the reply's "args". CallMethod is used because Value would throw that member away. If
    // ["Walls", 0] goes out and ["Walls", 7] comes back, indexOut becomes 7.
    Json result = CallMethod("CadSystem.CreateLayer", {std::string(name), indexOut});
    indexOut = static_cast<std::int16_t>(AsInt(result.at("args").at(1), "CadSystem.CreateLayer"));
  }
  int LayerState(std::int16_t index) const override {
    return IntValue("CadSystem.LayerState", {index});
  }
  void SetLayerState(std::int16_t index, int state) override {
    Value("CadSystem.SetLayerState", {index, state});
  }
  void SetEnabled(int enabled) override { Value("CadSystem.SetEnabled", {enabled}); }

 private:
  // Sends v as the only argument and takes the converted number from position 0 of the "args" in
  // the reply. v is assigned last, so it keeps its old value when the call or a check throws.
  void InPlace(const char* method, double& v) const {
    Json result = CallMethod(method, {v});
    auto args = result.find("args");
    // The first test must come first, since the iterator may not be dereferenced when "args" is
    // absent.
    if (args == result.end() || !args->is_array() || args->empty())
      throw cad::DispatchError(std::string(method) + ": the host sent no converted value");
    v = AsNumber((*args)[0], method);
  }
};

class EntityStyleProxy : public Proxy<cad::EntityStyle> {
 public:
  using Proxy::Proxy;
  void SetColour(int colour) override { Value("EntityStyle.SetColour", {colour}); }
  void SetLayer(int layer) override { Value("EntityStyle.SetLayer", {layer}); }
  // The host may answer with a boolean or a number; AsNumber maps true to 1 and false to 0.
  int IsOnLayer(int layer) const override { return IntValue("EntityStyle.IsOnLayer", {layer}); }
};

class SolidProxy : public Proxy<cad::Solid> {
 public:
  using Proxy::Proxy;
  int Tag() const override { return IntValue("Solid.Tag"); }
  void Fetch() override { Value("Solid.Fetch"); }
  // Each call asks the host again and wraps the answer in a new proxy; nothing is cached here. The
  // pointer is empty when the host answers null.
  std::shared_ptr<cad::EntityStyle> Style() override {
    return Typed<cad::EntityStyle>(*this, "Solid.Style", "EntityStyle");
  }
  void Commit() override { Value("Solid.Commit"); }
};

// The items stay in the host and this class holds no copy, so a loop over Count and Item costs one
// call for the count and one more for each item.
class CadListProxy : public Proxy<cad::CadList> {
 public:
  using Proxy::Proxy;
  void Init(int sizeHint, int kind) override { Value("CadList.Init", {sizeHint, kind}); }
  int Kind() const override { return IntValue("CadList.Kind"); }
  // Encode runs before the call is sent, so an object that RefOf refuses throws without reaching
  // the host. A NaN or infinite number is added as null.
  void Add(const cad::Variant& item) override { Value("CadList.Add", {Encode(Link(), item)}); }
  int Count() const override { return IntValue("CadList.Count"); }
  cad::Variant Item(int index) const override {
    // An object item comes back as a new proxy on each read, so two reads of one index give
    // different pointers that may hold the same id. Compare ids, not pointers. A null item becomes
    // an empty Variant.
    return Decode(Link(), Value("CadList.Item", {index}));
  }
};

// CadVector and CadPoint: the same members under their own interface name.
template <class I>
class TripleProxy : public Proxy<I> {
 public:
  // The interface name is passed in because the wire needs it as text and the template argument
  // cannot supply it.
  TripleProxy(Connection& c, const Json& ref, std::string interfaceName)
      : Proxy<I>(c, ref), name_(std::move(interfaceName)) {}
  // The base class depends on I, so inherited members are found only through this->; a plain
  // Value(...) would not compile.
  void Set(double x, double y, double z) override { this->Value(M("Set"), {x, y, z}); }
  // Reading all three coordinates takes three separate calls, whereas Set writes them in one.
  double X() const override { return this->NumberValue(M("X")); }
  double Y() const override { return this->NumberValue(M("Y")); }
  double Z() const override { return this->NumberValue(M("Z")); }
  void SetX(double v) override { this->Value(M("SetX"), {v}); }
  void SetY(double v) override { this->Value(M("SetY"), {v}); }
  void SetZ(double v) override { this->Value(M("SetZ"), {v}); }

 private:
  // Builds the wire name, for example "CadPoint" and "SetX" give "CadPoint.SetX". The temporary
  // string lives until the end of the calling expression, long enough for the string_view made
  // from it.
  std::string M(const char* member) const { return name_ + "." + member; }
  std::string name_;
};

// Operands go over as references made by R, never as copies of their contents, so solids, lists,
// points and vectors must all be proxies from this same connection. A local or stale one throws
// before the call is sent.
class SolidModellerProxy : public Proxy<cad::SolidModeller> {
 public:
  using Proxy::Proxy;
  void CreateBox(double dx, double dy, double dz, const cad::CadPoint& origin,
                 const cad::CadVector& first, const cad::CadVector& second) override {
    Value("SolidModeller.CreateBox", {dx, dy, dz, R(origin), R(first), R(second)});
  }
  void CreateCylinder(double radius, double height, const cad::CadPoint& baseCentre,
                      const cad::CadVector& reference, const cad::CadVector& axis) override {
    Value("SolidModeller.CreateCylinder", {radius, height, R(baseCentre), R(reference), R(axis)});
  }
  void CreateCone(double startRadius, double height, double angle, const cad::CadPoint& startCentre,
                  const cad::CadVector& reference, const cad::CadVector& axis) override {
    Value("SolidModeller.CreateCone",
          {startRadius, height, angle, R(startCentre), R(reference), R(axis)});
  }
  // Only the list's own reference is sent; the host works on the list it already holds.
  void Unite(cad::CadList& solids) override { Value("SolidModeller.Unite", {R(solids)}); }
  void Subtract(cad::Solid& target, cad::CadList& tools) override {
    Value("SolidModeller.Subtract", {R(target), R(tools)});
  }
  void Copy(cad::Solid& solid) override { Value("SolidModeller.Copy", {R(solid)}); }
  void Delete(cad::Solid& solid) override { Value("SolidModeller.Delete", {R(solid)}); }
  // The method that creates a solid returns nothing, so the new solid is fetched with this
  // separate call, which gives an empty pointer when the host answers null.
  std::shared_ptr<cad::Solid> LastSolid() override {
    return Typed<cad::Solid>(*this, "SolidModeller.LastSolid", "Solid");
  }
  std::shared_ptr<cad::CadList> Solids() override {
    return Typed<cad::CadList>(*this, "SolidModeller.Solids", "CadList");
  }
  void LoadAllSolids() override { Value("SolidModeller.LoadAllSolids"); }
  int Status() const override { return IntValue("SolidModeller.Status"); }
  void ClearStatus() override { Value("SolidModeller.ClearStatus"); }
  void Translate(cad::CadList& solids, const cad::CadVector& direction, double distance) override {
    Value("SolidModeller.Translate", {R(solids), R(direction), distance});
  }
  void Rotate(cad::CadList& solids, const cad::CadVector& direction, const cad::CadPoint& axisPoint,
              double angleDegrees) override {
    // The angle is sent as given, with no conversion on this side.
    Value("SolidModeller.Rotate", {R(solids), R(direction), R(axisPoint), angleDegrees});
  }

 private:
  // Takes the object by const reference even for operands the host may change, since only the id
  // is read here.
  Json R(const cad::Object& o) const { return RefOf(Link(), o); }
};

class WorkPlaneProxy : public Proxy<cad::WorkPlane> {
 public:
  using Proxy::Proxy;
  void SetKind(int kind) override { Value("WorkPlane.SetKind", {kind}); }
  int Kind() const override { return IntValue("WorkPlane.Kind"); }
  cad::ObjectPtr Definition() override {
    // With cad::Object as the type due, the cast in Typed accepts whatever proxy MakeProxy
    // returns, including the plain ObjectProxy. Callers must find out the actual interface
    // themselves.
    return Typed<cad::Object>(*this, "WorkPlane.Definition", "Object");
  }
  void SetFrom(cad::Object& point) override { Value("WorkPlane.SetFrom", {RefOf(Link(), point)}); }
};

// Inputs, code and results are all kept by the host object. Nothing is remembered here, so each
// getter is a fresh call and reflects the host's state at that moment.
class GeomOperationProxy : public Proxy<cad::GeomOperation> {
 public:
  using Proxy::Proxy;
  void SetInputEntities(cad::CadList& l) override {
    Value("GeomOperation.SetInputEntities", {RefOf(Link(), l)});
  }
  void SetInputValues(cad::CadList& l) override {
    Value("GeomOperation.SetInputValues", {RefOf(Link(), l)});
  }
  void SetInputSolids(cad::CadList& l) override {
    Value("GeomOperation.SetInputSolids", {RefOf(Link(), l)});
  }
  void SetCode(int code) override { Value("GeomOperation.SetCode", {code}); }
  void Execute() override { Value("GeomOperation.Execute"); }
  // Read as a number so that true and any nonzero value both count as failure. A missing or null
  // answer throws instead of passing for success.
  bool Failed() const override { return NumberValue("GeomOperation.Failed") != 0; }
  std::shared_ptr<cad::CadList> ResultEntities() override {
    return Typed<cad::CadList>(*this, "GeomOperation.ResultEntities", "CadList");
  }
  // A null answer throws in AsNumber and is not read as 0.
  double ResultValue() const override { return NumberValue("GeomOperation.ResultValue"); }
  std::shared_ptr<cad::CadList> Results() override {
    return Typed<cad::CadList>(*this, "GeomOperation.Results", "CadList");
  }
};

class AttributeRecordProxy : public Proxy<cad::AttributeRecord> {
 public:
  using Proxy::Proxy;
  void SetClass(std::string_view name) override {
    Value("AttributeRecord.SetClass", {std::string(name)});
  }
  void SetText(std::string_view key, std::string_view value) override {
    // Two strings in braces make the array [key, value]. The JSON library would build an object
    // only if every element were itself a two-element array starting with a string.
    Value("AttributeRecord.SetText", {std::string(key), std::string(value)});
  }
  void SetInsertFlagA(int f) override { Value("AttributeRecord.SetInsertFlagA", {f}); }
  void SetInsertFlagB(int f) override { Value("AttributeRecord.SetInsertFlagB", {f}); }
  void SetInsertFlagC(int f) override { Value("AttributeRecord.SetInsertFlagC", {f}); }
  void SetOrigin(double x, double y, double z) override {
    Value("AttributeRecord.SetOrigin", {x, y, z});
  }
  void SetDirection(double x, double y, double z) override {
    Value("AttributeRecord.SetDirection", {x, y, z});
  }
  void SetValue(int index, double value) override {
    Value("AttributeRecord.SetValue", {index, value});
  }
  // The target is named by a plain integer and not by a reference, so RefOf's connection and
  // generation checks do not apply.
  void AttachTo(int tag) override { Value("AttributeRecord.AttachTo", {tag}); }
};

// Objects the host publishes only by name (a crossing, a work plane's definition).
class ObjectProxy : public Proxy<cad::Object> {
 public:
  using Proxy::Proxy;
};

}  // namespace

// Never returns null: an unknown or absent "interface" yields an ObjectProxy, which can still be
// held and passed back to the host. A new typed proxy must be added to this chain, or Typed will
// reject its objects. The names are case-sensitive.
cad::ObjectPtr MakeProxy(Connection& c, const Json& ref) {
  // "interface" selects the C++ type here; "class" is a separate member that RemoteHandle stores
  // as the object's class name.
  const std::string interfaceName = ref.value("interface", std::string("Object"));
  if (interfaceName == "CadSystem") return std::make_shared<CadSystemProxy>(c, ref);
  if (interfaceName == "SolidModeller") return std::make_shared<SolidModellerProxy>(c, ref);
  if (interfaceName == "Solid") return std::make_shared<SolidProxy>(c, ref);
  if (interfaceName == "EntityStyle") return std::make_shared<EntityStyleProxy>(c, ref);
  if (interfaceName == "CadList") return std::make_shared<CadListProxy>(c, ref);
  if (interfaceName == "CadVector")
    return std::make_shared<TripleProxy<cad::CadVector>>(c, ref, "CadVector");
  if (interfaceName == "CadPoint")
    return std::make_shared<TripleProxy<cad::CadPoint>>(c, ref, "CadPoint");
  if (interfaceName == "WorkPlane") return std::make_shared<WorkPlaneProxy>(c, ref);
  if (interfaceName == "GeomOperation") return std::make_shared<GeomOperationProxy>(c, ref);
  if (interfaceName == "AttributeRecord") return std::make_shared<AttributeRecordProxy>(c, ref);
  return std::make_shared<ObjectProxy>(c, ref);
}

}  // namespace com::proxy
