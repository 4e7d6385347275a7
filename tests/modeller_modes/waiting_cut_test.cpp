// Cuts that wait on their target against cuts made at once: a plate stack holed component by
// component the way the plug-in does it (an envelope united from coaxial cylinders, copied into
// each plate it crosses, crossings asked between the components) answers every crossing, tag and
// volume as the plain modeller does; a cut that would leave nothing still fails when asked; the
// prepared crossings of solids a cut does not touch stay warm.
#include <gtest/gtest.h>

#include <TopoDS_TShape.hxx>

#include <cmath>
#include <vector>

#include "korvex/modeller/crossings.h"
#include "tests/korvex/host_fixture.h"

namespace korvex::test {
namespace {

struct Crossing {
  int tag;
  double parameter, nz;
  bool operator==(const Crossing&) const = default;
};

class WaitingCuts : public HostTest {
 protected:
  // Every crossing of a vertical line at (x, y) mm, from above, over every drawn solid.
  std::vector<Crossing> Down(double x, double y) {
    auto axis = com::Create<cad::WorkPlane>(cad::classes::kWorkPlane);
    axis->SetKind(cad::kWorkPlanePlane);
    auto def = axis->Definition();
    std::vector<cad::Variant> at{x * kMm, y * kMm, 0.3};
    def->Invoke("Put", at);
    def->SetProperty("cz", -1.0);
    auto entities = List(cad::kListEntities);
    entities->Add(cad::ObjectPtr(axis));
    modeller->LoadAllSolids();
    auto op = com::Create<cad::GeomOperation>(cad::classes::kGeomOperation);
    op->SetInputEntities(*entities);
    op->SetInputSolids(*modeller->Solids());
    op->SetCode(cad::kOpAxisCrossings);
    op->Execute();
    EXPECT_FALSE(op->Failed());
    std::vector<Crossing> out;
    auto results = op->Results();
    auto planes = op->ResultEntities();
    for (int i = 1; i <= results->Count(); ++i) {
      auto crossing = cad::AsObject(results->Item(i));
      auto body = cad::AsObject(crossing->GetProperty("body"));
      auto normal = cad::AsObject(
          cad::As<cad::WorkPlane>(planes->Item(i))->Definition()->GetProperty("Vector"));
      out.push_back({static_cast<int>(cad::AsDouble(body->GetProperty("Tag"))),
                     cad::AsDouble(crossing->GetProperty("Parameter")),
                     cad::AsDouble(normal->GetProperty("cz"))});
    }
    return out;
  }

  // A stepped envelope at (x, y) from z = 100 mm downwards: a pocket over a longer hole.
  std::shared_ptr<cad::Solid> Envelope(double x, double y) {
    auto pocket = Cylinder(9, 12, x, y, 100, -1);
    auto hole = Cylinder(5, 90, x, y, 100, -1);
    modeller->Unite(*Solids(pocket, hole));
    EXPECT_EQ(modeller->Status(), 0);
    return modeller->LastSolid();
  }

  // Copies of the envelope cut into every plate but the last, the envelope itself into the last.
  void CutThrough(const std::shared_ptr<cad::Solid>& envelope,
                  const std::vector<std::shared_ptr<cad::Solid>>& plates) {
    for (std::size_t i = 0; i + 1 < plates.size(); ++i) {
      modeller->Copy(*envelope);
      ASSERT_EQ(modeller->Status(), 0);
      modeller->Subtract(*plates[i], *Solids(modeller->LastSolid()));
      ASSERT_EQ(modeller->Status(), 0);
    }
    modeller->Subtract(*plates.back(), *Solids(envelope));
    ASSERT_EQ(modeller->Status(), 0);
  }

  struct Outcome {
    std::vector<std::vector<Crossing>> crossings;
    std::vector<std::pair<int, double>> volumes;  // tag, mm³
  };

  // Three plates, six components; before each, the crossings at its own axis (which runs down an
  // earlier component's hole from the fourth on) and at a point clear of every hole.
  Outcome Holed(const ModellerOptions& options) {
    doc->modeller = options;
    std::vector<std::shared_ptr<cad::Solid>> plates{
        Box(200, 160, 30, 0, 0, 70), Box(200, 160, 20, 0, 0, 50), Box(200, 160, 40, 0, 0, 10)};
    const double at[6][2] = {{-60, -40}, {60, -40}, {60, 40}, {-60, -40}, {0, 0}, {60, 40}};
    Outcome o;
    for (const auto& [x, y] : at) {
      o.crossings.push_back(Down(x, y));
      o.crossings.push_back(Down(-90, 70));
      CutThrough(Envelope(x, y), plates);
    }
    for (const SolidPtr& s : doc->Solids())
      o.volumes.emplace_back(s->tag, std::round(shapes::Volume(s->shape) * 1e12) / 1e3);
    return o;
  }
};

TEST_F(WaitingCuts, AHoledStackAnswersAsThePlainModeller) {
  const Outcome plain = Holed(ModellerOptions{false, false});
  SetUp();  // a new drawing
  const Outcome host = Holed(ModellerOptions{});
  EXPECT_EQ(host.crossings, plain.crossings);
  EXPECT_EQ(host.volumes, plain.volumes);
}

// The part of an envelope's hole inside a 20 mm plate at z 0..20: r 5 from z 10 up.
constexpr double kHoleInPlate = M_PI * 25 * 10;

TEST_F(WaitingCuts, ACutThatWouldLeaveNothingFailsWhenAsked) {
  doc->modeller = ModellerOptions{};
  auto plate = Box(100, 100, 20, 0, 0, 0);
  CutThrough(Envelope(0, 0), {plate});
  CutThrough(Envelope(30, 30), {plate});
  ASSERT_FALSE(Entity(*plate)->shape.Waiting().empty()) << "the cuts wait";

  auto block = Box(300, 300, 100, 0, 0, -40);
  modeller->Subtract(*plate, *Solids(block));
  EXPECT_EQ(modeller->Status(), 5);
  EXPECT_NE(block->Tag(), 0) << "the failed cut consumed its tool";
  EXPECT_NEAR(VolumeMm3(*plate), 100 * 100 * 20 - 2 * kHoleInPlate, 1e-3);
}

TEST_F(WaitingCuts, SolidsACutDoesNotReachKeepTheirPreparedCrossings) {
  doc->modeller = ModellerOptions{};
  auto a = Box(100, 100, 20, 0, 0, 0);
  auto b = Box(100, 100, 20, 200, 0, 0);
  Down(-40, -40);
  Down(200, 0);
  const auto cacheA = Entity(*a)->rayCache, cacheB = Entity(*b)->rayCache;
  ASSERT_TRUE(cacheA && cacheB);
  CutThrough(Envelope(20, 20), {a});
  Down(-40, -40);
  Down(200, 0);
  EXPECT_EQ(Entity(*a)->rayCache, cacheA) << "a ray clear of the waiting tool";
  EXPECT_EQ(Entity(*b)->rayCache, cacheB) << "a solid the cut did not touch";

  const auto through = Down(20, 20);
  EXPECT_TRUE(Entity(*a)->shape.Waiting().empty()) << "a ray down the hole makes the cut";
  EXPECT_NE(Entity(*a)->rayCache, cacheA);
  ASSERT_EQ(through.size(), 2u);
  EXPECT_NEAR(through[0].parameter, 0.29, 1e-12) << "the bottom of the blind hole, not the top";
}

TEST_F(WaitingCuts, ACopySharesTheFinishedShape) {
  doc->modeller = ModellerOptions{};
  auto plate = Box(100, 100, 20, 0, 0, 0);
  CutThrough(Envelope(0, 0), {plate});
  modeller->Copy(*plate);
  ASSERT_EQ(modeller->Status(), 0);
  auto copy = modeller->LastSolid();
  EXPECT_EQ(Entity(*copy)->shape.Get().TShape(), Entity(*plate)->shape.Get().TShape());
  EXPECT_NEAR(VolumeMm3(*copy), 100 * 100 * 20 - kHoleInPlate, 1e-3);
}

}  // namespace
}  // namespace korvex::test
