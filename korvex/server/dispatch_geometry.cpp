// Wire methods of WorkPlane, GeomOperation and AttributeRecord, and the by-name members every
// object has (Object.GetProperty, Object.SetProperty, Object.Invoke, Object.ClassName).
#include "cad/attribute_record.h"
#include "cad/geom_operation.h"
#include "cad/work_plane.h"
#include "korvex/server/dispatch.h"

namespace korvex::server {
namespace {

// Registers the wire methods of work planes, geometry operations and attribute records, and the
// by-name access to objects. Each entry pairs a name with a callable that checks the argument
// count, reads the arguments through CallArgs, calls the member and returns JSON. Plain members
// use the WithInt, WithText and Nullary templates; the rest have their own lambdas. The by-name
// entries are registered for cad::Object, so their interface test accepts every object.
void AddWorkPlane(MethodTable& t) {
  using W = cad::WorkPlane;
  t.push_back(Entry<W>("WorkPlane", "SetKind", WithInt<&W::SetKind, W>));
  t.push_back(Entry<W>("WorkPlane", "Kind", Nullary<&W::Kind, W>));
  t.push_back(Entry<W>("WorkPlane", "Definition", Nullary<&W::Definition, W>));
  t.push_back(Entry<W>("WorkPlane", "SetFrom", [](W& w, CallArgs& a) -> Json {
    a.ExpectCount(1);
    // The temporary pointer returned by Object lives until the end of this statement, which holds
    // the source object through the call. No particular interface is asked of it here.
    w.SetFrom(*a.Object(0));
    return nullptr;
  }));
}

void AddGeomOperation(MethodTable& t) {
  using G = cad::GeomOperation;
  // Makes the handler for one list setter. The inner lambda captures set by value because it is
  // stored in the table and runs long after this parameter is gone.
  auto setList = [](void (G::*set)(cad::CadList&)) {
    return [set](G& g, CallArgs& a) -> Json {
      a.ExpectCount(1);
      (g.*set)(a.Ref<cad::CadList>(0, "CadList"));
      return nullptr;
    };
  };
  t.push_back(Entry<G>("GeomOperation", "SetInputEntities", setList(&G::SetInputEntities)));
  t.push_back(Entry<G>("GeomOperation", "SetInputValues", setList(&G::SetInputValues)));
  t.push_back(Entry<G>("GeomOperation", "SetInputSolids", setList(&G::SetInputSolids)));
  t.push_back(Entry<G>("GeomOperation", "SetCode", WithInt<&G::SetCode, G>));
  t.push_back(Entry<G>("GeomOperation", "Execute", Nullary<&G::Execute, G>));
  t.push_back(Entry<G>("GeomOperation", "Failed", Nullary<&G::Failed, G>));
  t.push_back(Entry<G>("GeomOperation", "ResultEntities", Nullary<&G::ResultEntities, G>));
  t.push_back(Entry<G>("GeomOperation", "ResultValue", Nullary<&G::ResultValue, G>));
  t.push_back(Entry<G>("GeomOperation", "Results", Nullary<&G::Results, G>));
}

void AddAttributeRecord(MethodTable& t) {
  using R = cad::AttributeRecord;
  t.push_back(Entry<R>("AttributeRecord", "SetClass", WithText<&R::SetClass, R>));
  t.push_back(Entry<R>("AttributeRecord", "SetText", [](R& r, CallArgs& a) -> Json {
    a.ExpectCount(2);
    // The two declarators are evaluated left to right, so a bad key is reported before a bad
    // value; inside one call's argument list that order would be unspecified.
    const std::string key = a.String(0), value = a.String(1);
    r.SetText(key, value);
    return nullptr;
  }));
  t.push_back(Entry<R>("AttributeRecord", "SetInsertFlagA", WithInt<&R::SetInsertFlagA, R>));
  t.push_back(Entry<R>("AttributeRecord", "SetInsertFlagB", WithInt<&R::SetInsertFlagB, R>));
  t.push_back(Entry<R>("AttributeRecord", "SetInsertFlagC", WithInt<&R::SetInsertFlagC, R>));
  auto setTriple = [](void (R::*set)(double, double, double)) {
    return [set](R& r, CallArgs& a) -> Json {
      a.ExpectCount(3);
      // All three numbers are read before the setter runs, so a bad third one fails the call with
      // the record untouched.
      const double x = a.Number(0), y = a.Number(1), z = a.Number(2);
      (r.*set)(x, y, z);
      return nullptr;
    };
  };
  t.push_back(Entry<R>("AttributeRecord", "SetOrigin", setTriple(&R::SetOrigin)));
  t.push_back(Entry<R>("AttributeRecord", "SetDirection", setTriple(&R::SetDirection)));
  t.push_back(Entry<R>("AttributeRecord", "SetValue", [](R& r, CallArgs& a) -> Json {
    a.ExpectCount(2);
    const int index = a.Int(0);
    r.SetValue(index, a.Number(1));
    return nullptr;
  }));
  t.push_back(Entry<R>("AttributeRecord", "AttachTo", WithInt<&R::AttachTo, R>));
}

void AddByName(MethodTable& t) {
  using O = cad::Object;
  t.push_back(Entry<O>("Object", "ClassName", [](O& o, CallArgs& a) -> Json {
    a.ExpectCount(0);
    return std::string(o.ClassName());
  }));
  t.push_back(Entry<O>("Object", "GetProperty", [](O& o, CallArgs& a) -> Json {
    a.ExpectCount(1);
    return a.FromVariant(o.GetProperty(a.String(0)));
  }));
  t.push_back(Entry<O>("Object", "SetProperty", [](O& o, CallArgs& a) -> Json {
    a.ExpectCount(2);
    const std::string name = a.String(0);
    // Value refuses objects that hold others, so a list cannot be stored through a property
    // either.
    o.SetProperty(name, a.Value(1));
    return nullptr;
  }));
  // Invoke(name, [arguments]): arguments are by reference, so all of them come back in "args".
  t.push_back(Entry<O>("Object", "Invoke", [](O& o, CallArgs& a) -> Json {
    a.ExpectCount(2);
    const std::string name = a.String(0);
    const Json& list = a.All()[1];
    if (!list.is_array())
      throw ProtocolError(com::wire::kInvalidParams,
                          "argument 2 of Object.Invoke must be an array of arguments, found " +
                              com::wire::DescribeJson(list));
    // A copy, because CallArgs takes a mutable Json and list is a const view into the outer
    // arguments.
    Json inner = list;
    // The inner reader has its own name and numbering: a list as second element for a method Add
    // gives "argument 2 of Object.Invoke(Add) must not be a CadList". It also holds the referenced
    // objects until this lambda returns.
    CallArgs innerArgs("Object.Invoke(" + name + ")", inner, a.Context());
    std::vector<cad::Variant> values;
    for (std::size_t i = 0; i < inner.size(); ++i) values.push_back(innerArgs.Value(i));
    cad::Variant result = o.Invoke(name, values);
    Json back = Json::array();
    // Converted only after Invoke, which may have changed the values in place. An empty argument
    // array comes back as an empty array and still counts as written back.
    for (const auto& v : values) back.push_back(a.FromVariant(v));
    a.WriteBack(1, std::move(back));
    return a.FromVariant(result);
  }));
}

}  // namespace

void AddGeometryMethods(MethodTable& t) {
  AddWorkPlane(t);
  AddGeomOperation(t);
  AddAttributeRecord(t);
  AddByName(t);
}

}  // namespace korvex::server
