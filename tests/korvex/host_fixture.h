// A fresh drawing with the host classes bound to it, and short ways to make the objects the
// tests need. Lengths given to the helpers are millimetres; they reach the host in metres.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "cad/cad.h"
#include "korvex/host/document.h"
#include "korvex/host/host_classes.h"
#include "korvex/modeller/shapes.h"
#include "platform/com/class_table.h"

namespace korvex::test {

inline constexpr double kMm = 1e-3;

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = Document::Create();
    InstallHostClasses(doc);
    cad = com::Create<cad::CadSystem>(cad::classes::kCadSystem);
    modeller = com::Create<cad::SolidModeller>(cad::classes::kSolidModeller);
  }

  static std::shared_ptr<cad::CadPoint> Point(double x, double y, double z) {
    auto p = com::Create<cad::CadPoint>(cad::classes::kCadPoint);
    p->Set(x * kMm, y * kMm, z * kMm);
    return p;
  }
  static std::shared_ptr<cad::CadVector> Vector(double x, double y, double z) {
    auto v = com::Create<cad::CadVector>(cad::classes::kCadVector);
    v->Set(x, y, z);
    return v;
  }
  static std::shared_ptr<cad::CadList> List(int kind) {
    auto l = com::Create<cad::CadList>(cad::classes::kCadList);
    l->Init(1, kind);
    return l;
  }
  template <class... S>
  static std::shared_ptr<cad::CadList> Solids(const std::shared_ptr<S>&... solids) {
    auto l = List(cad::kListSolids);
    (l->Add(cad::ObjectPtr(solids)), ...);
    return l;
  }

  // A box of sizes in mm from the centre of its start face at (x, y, z) mm, X along +x, growing
  // along `dirZ`; fails the test when the host refuses.
  std::shared_ptr<cad::Solid> Box(double dx, double dy, double dz, double x, double y, double z,
                                  int dirZ = 1) {
    modeller->CreateBox(dx * kMm, dy * kMm, dz * kMm, *Point(x, y, z), *Vector(1, 0, 0),
                        *Vector(0, 0, dirZ));
    EXPECT_EQ(modeller->Status(), 0);
    return modeller->LastSolid();
  }
  std::shared_ptr<cad::Solid> Cylinder(double r, double h, double x, double y, double z,
                                       int dirZ = 1) {
    modeller->CreateCylinder(r * kMm, h * kMm, *Point(x, y, z), *Vector(1, 0, 0),
                             *Vector(0, 0, dirZ));
    EXPECT_EQ(modeller->Status(), 0);
    return modeller->LastSolid();
  }

  // A "MOULD" record with only its CODE.
  static void AttachCode(const cad::Solid& s, const char* code) {
    auto r = com::Create<cad::AttributeRecord>(cad::classes::kAttributeRecord);
    r->SetClass("MOULD");
    r->SetText("CODE", code);
    r->AttachTo(s.Tag());
  }
  // The insert record of a pin as the plug-in writes it; the record stays open for more writes.
  static std::shared_ptr<cad::AttributeRecord> AttachInsert(int tag) {
    auto insert = com::Create<cad::AttributeRecord>(cad::classes::kAttributeRecord);
    insert->SetInsertFlagA(1);
    insert->SetInsertFlagB(10);
    insert->SetInsertFlagC(100);
    insert->SetOrigin(0, 0, 0.027);
    insert->SetDirection(0, 0, -1);
    insert->SetValue(0, 0);
    insert->SetValue(1, 100);
    insert->AttachTo(tag);
    return insert;
  }

  SolidPtr Entity(const cad::Solid& s) const { return doc->FindSolid(s.Tag()); }
  // Volume in mm³ and box in mm of a drawn solid.
  double VolumeMm3(const cad::Solid& s) const { return shapes::Volume(Entity(s)->shape) * 1e9; }
  std::array<double, 6> BoxMm(const cad::Solid& s) const {
    auto b = shapes::BoundingBox(Entity(s)->shape);
    for (double& v : b) v *= 1000;
    return b;
  }

  std::shared_ptr<Document> doc;
  std::shared_ptr<cad::CadSystem> cad;
  std::shared_ptr<cad::SolidModeller> modeller;
};

inline void ExpectBox(const std::array<double, 6>& got, const std::array<double, 6>& want,
                      double tol = 1e-6) {
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], tol) << "bbox coordinate " << i;
}

}  // namespace korvex::test
