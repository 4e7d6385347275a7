// The crossing query (operation 71) as the plug-in uses it, by name where the plug-in reads by
// name, and its companions: plane distance (57) and moving a point (49).
#include <algorithm>
#include <functional>

#include "host_fixture.h"

namespace korvex::test {
namespace {

// Builds small stacks of plates, sends a ray through them with the axis-crossing operation and
// compares the hits with levels worked out by hand. Axis makes the ray, Query runs the operation
// on it and a list of solids, Read joins the two result lists into Crossed pairs, and
// ExpectCrossings checks their order and values. Lengths are written in mm, multiplied by kMm on
// the way in and divided by it on the way out. The later tests cover the result planes, changed
// solids, refused inputs and the companion operations.
struct Crossed {
  int tag;
  double level;  // mm from the ray's origin
};

class CrossingsTest : public HostTest {
 protected:
  // A plane entity at (x, y, z) mm with normal n, filled by name as the plug-in does.
  std::shared_ptr<cad::WorkPlane> Axis(double x, double y, double z, double nx, double ny,
                                       double nz) {
    auto axis = com::Create<cad::WorkPlane>(cad::classes::kWorkPlane);
    axis->SetKind(cad::kWorkPlanePlane);
    auto def = axis->Definition();
    // Point and Vector live inside the definition, so writing their members changes the plane
    // itself and nothing has to be put back.
    auto point = cad::AsObject(def->GetProperty("Point"));
    point->SetProperty("x", x * kMm);
    point->SetProperty("y", y * kMm);
    point->SetProperty("Z", z * kMm);
    auto vector = cad::AsObject(def->GetProperty("Vector"));
    vector->SetProperty("cx", nx);
    vector->SetProperty("cy", ny);
    vector->SetProperty("cz", nz);
    return axis;
  }

  std::shared_ptr<cad::GeomOperation> Query(const std::shared_ptr<cad::WorkPlane>& axis,
                                            const std::shared_ptr<cad::CadList>& solids) {
    auto op = com::Create<cad::GeomOperation>(cad::classes::kGeomOperation);
    auto entities = List(cad::kListEntities);
    entities->Add(cad::ObjectPtr(axis));
    op->SetInputEntities(*entities);
    op->SetInputSolids(*solids);
    // The code only selects the operation and Execute does the work, so inputs and code must be
    // set before it. Failure is left to the caller to check.
    op->SetCode(cad::kOpAxisCrossings);
    op->Execute();
    return op;
  }

  // The crossings as (body tag read by name, distance from the origin).
  static std::vector<Crossed> Read(cad::GeomOperation& op, const cad::WorkPlane& axis) {
    // The lists run in parallel and count from 1: item k of one names the body, item k of the
    // other is the plane of the face hit there.
    auto results = op.Results();
    auto faces = op.ResultEntities();
    EXPECT_EQ(results->Count(), faces->Count());
    auto origin = const_cast<cad::WorkPlane&>(axis).Definition();
    std::vector<Crossed> out;
    for (int k = 1; k <= results->Count(); ++k) {
      auto body = cad::AsObject(results->ItemAs<cad::Object>(k)->GetProperty("body"));
      const int tag = static_cast<int>(cad::AsDouble(body->GetProperty("Tag")));
      auto face = faces->ItemAs<cad::WorkPlane>(k);
      EXPECT_EQ(face->Kind(), cad::kWorkPlanePlane);
      auto p = face->Definition();
      // The distance has no sign, so a hit behind the origin would look like one in front; the
      // case with a plate behind catches that by the number of crossings.
      double d2 = 0;
      for (const char* c : {"x", "y", "Z"}) {
        const double d = cad::AsDouble(p->GetProperty(c)) - cad::AsDouble(origin->GetProperty(c));
        d2 += d * d;
      }
      out.push_back({tag, std::sqrt(d2) / kMm});
    }
    return out;
  }
};

// Same crossings, allowing any order among crossings at one level.
void ExpectCrossings(std::vector<Crossed> got, std::vector<Crossed> want) {
  ASSERT_EQ(got.size(), want.size());
  // Nearest first is checked on the order as delivered, since the sort below would hide a wrong
  // one.
  for (std::size_t i = 1; i < got.size(); ++i)
    EXPECT_LE(got[i - 1].level, got[i].level + 1e-6) << "not nearest first at " << i;
  // Two bodies meeting at level 30 may come as (a, 30), (b, 30) or the other way round; ordering
  // equal levels by tag brings both lists into the same order.
  auto byLevel = [](const Crossed& a, const Crossed& b) {
    return std::abs(a.level - b.level) > 1e-6 ? a.level < b.level : a.tag < b.tag;
  };
  std::sort(got.begin(), got.end(), byLevel);
  std::sort(want.begin(), want.end(), byLevel);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].tag, want[i].tag) << "crossing " << i;
    EXPECT_NEAR(got[i].level, want[i].level, 1e-6) << "crossing " << i;
  }
}

// Box(100, 100, 20, 0, 0, 0) reaches from -50 to 50 in x and from 0 to 20 in z; a last argument of
// -1 lays the box downwards from its z instead.
TEST_F(CrossingsTest, CrossingsOfAStack) {
  struct Case {
    const char* name;
    // Builds the solids and the axis; returns the listed solids and the expected crossings.
    std::function<std::pair<std::shared_ptr<cad::CadList>, std::vector<Crossed>>(
        std::shared_ptr<cad::WorkPlane>&)>
        setup;
  };
  // The lambdas run in the loop below, not here, so each draws into the drawing that the SetUp
  // just before it has made.
  const std::vector<Case> cases = {
      {"two touching plates, listed lower first",
       [&](auto& axis) {
         // The plates fill z = 0 to 20 and 20 to 40. From z = -10 the faces lie at 10, 30, 30 and
         // 50: the shared face counts once for each body.
         auto a = Box(100, 100, 20, 0, 0, 0), b = Box(100, 100, 20, 0, 0, 20);
         axis = Axis(10, 10, -10, 0, 0, 1);
         return std::pair{
             Solids(a, b),
             std::vector<Crossed>{{a->Tag(), 10}, {a->Tag(), 30}, {b->Tag(), 30}, {b->Tag(), 50}}};
       }},
      {"two touching plates, listed upper first",
       [&](auto& axis) {
         auto a = Box(100, 100, 20, 0, 0, 0), b = Box(100, 100, 20, 0, 0, 20);
         axis = Axis(10, 10, -10, 0, 0, 1);
         return std::pair{
             Solids(b, a),
             std::vector<Crossed>{{a->Tag(), 10}, {a->Tag(), 30}, {b->Tag(), 30}, {b->Tag(), 50}}};
       }},
      {"target first crossed, axis pointing down",
       [&](auto& axis) {
         auto top = Box(100, 100, 20, 0, 0, 0), below = Box(100, 100, 30, 0, 0, 0, -1);
         axis = Axis(0, 10, 25, 0, 0, -1);
         return std::pair{
             Solids(below, top),
             std::vector<Crossed>{
                 {top->Tag(), 5}, {top->Tag(), 25}, {below->Tag(), 25}, {below->Tag(), 55}}};
       }},
      {"ray starting on a face",
       [&](auto& axis) {
         auto a = Box(100, 100, 20, 0, 0, 0);
         axis = Axis(5, 5, 0, 0, 0, 1);
         return std::pair{Solids(a), std::vector<Crossed>{{a->Tag(), 0}, {a->Tag(), 20}}};
       }},
      {"ray down an existing hole crosses nothing of that plate",
       [&](auto& axis) {
         auto holed = Box(100, 100, 20, 0, 0, 0), under = Box(100, 100, 10, 0, 0, 0, -1);
         // The cylinder runs from z = -10 to 30, past both faces, so the hole goes right through.
         // Only the first plate is cut; the one under it stays whole and is hit at z = 0 and -10.
         modeller->Subtract(*holed, *Solids(Cylinder(6, 40, 20, 20, -10)));
         EXPECT_EQ(modeller->Status(), 0);
         axis = Axis(20, 20, 50, 0, 0, -1);
         return std::pair{Solids(holed, under),
                          std::vector<Crossed>{{under->Tag(), 50}, {under->Tag(), 60}}};
       }},
      {"odd number: the ray starts inside a plate",
       [&](auto& axis) {
         // From z = 5 the ray only leaves the first plate, at z = 20, then enters and leaves the
         // second at 30 and 50. Crossings therefore need not come in pairs.
         auto a = Box(100, 100, 20, 0, 0, 0), b = Box(100, 100, 20, 0, 0, 30);
         axis = Axis(0, 0, 5, 0, 0, 1);
         return std::pair{Solids(a, b),
                          std::vector<Crossed>{{a->Tag(), 15}, {b->Tag(), 25}, {b->Tag(), 45}}};
       }},
      {"a ray entering through an edge is one crossing there",
       [&](auto& axis) {
         // The two faces meeting at the edge must not both report the hit. The direction is not a
         // unit vector, but levels are true distances: 10 steps of length sqrt(2) give sqrt(200),
         // 30 steps give 30 sqrt(2).
         auto a = Box(100, 100, 20, 0, 0, 0);
         axis = Axis(60, 0, 30, -1, 0, -1);  // meets the edge x = 50, z = 20 and leaves at z = 0
         return std::pair{Solids(a), std::vector<Crossed>{{a->Tag(), std::sqrt(200.0)},
                                                          {a->Tag(), std::sqrt(2.0) * 30}}};
       }},
      {"a plate behind the origin is not crossed",
       [&](auto& axis) {
         auto a = Box(100, 100, 20, 0, 0, 0), behind = Box(100, 100, 20, 0, 0, -50);
         axis = Axis(0, 0, -10, 0, 0, 1);
         return std::pair{Solids(a, behind), std::vector<Crossed>{{a->Tag(), 10}, {a->Tag(), 30}}};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();  // a fresh drawing per case
    std::shared_ptr<cad::WorkPlane> axis;
    auto [solids, want] = c.setup(axis);
    auto op = Query(axis, solids);
    // A failed operation has empty results too, so failure is ruled out before the crossings are
    // compared.
    ASSERT_FALSE(op->Failed());
    ExpectCrossings(Read(*op, *axis), want);
  }
}

// The normals point out of the solid, not against the ray: the downward ray leaves through the
// bottom face, whose normal (0, 0, -1) runs the same way as the ray.
TEST_F(CrossingsTest, FacePlanesCarryTheHitPointAndOutwardNormal) {
  auto plate = Box(100, 100, 20, 0, 0, 0);
  auto axis = Axis(10, -5, 40, 0, 0, -1);
  auto op = Query(axis, Solids(plate));
  auto faces = op->ResultEntities();
  ASSERT_EQ(faces->Count(), 2);
  const std::array<std::array<double, 6>, 2> want = {
      {{10 * kMm, -5 * kMm, 20 * kMm, 0, 0, 1}, {10 * kMm, -5 * kMm, 0, 0, 0, -1}}};
  for (int k = 1; k <= 2; ++k) {
    auto def = faces->ItemAs<cad::WorkPlane>(k)->Definition();
    int i = 0;
    for (const char* name : {"x", "y", "Z", "cx", "cy", "cz"})
      EXPECT_NEAR(cad::AsDouble(def->GetProperty(name)), want[k - 1][i++], 1e-12) << name;
  }
  // The body is the very handle that was listed.
  auto listed = Solids(plate);
  op = Query(axis, listed);
  EXPECT_EQ(cad::AsObject(op->Results()->ItemAs<cad::Object>(1)->GetProperty("body")),
            cad::AsObject(listed->Item(1)));

  // Plane distance between the two faces is the plate's thickness.
  auto distance = com::Create<cad::GeomOperation>(cad::classes::kGeomOperation);
  // The planes of the first query go in unchanged as inputs. Their normals are opposite, yet the
  // distance comes out positive.
  distance->SetInputEntities(*faces);
  distance->SetCode(cad::kOpPlaneDistance);
  distance->Execute();
  ASSERT_FALSE(distance->Failed());
  EXPECT_NEAR(distance->ResultValue(), 20 * kMm, 1e-12);
}

TEST_F(CrossingsTest, AChangedSolidIsQueriedAfresh) {
  auto plate = Box(100, 100, 20, 0, 0, 0);
  auto axis = Axis(0, 0, 30, 0, 0, -1);
  EXPECT_EQ(Query(axis, Solids(plate))->Results()->Count(), 2);  // warms the intersector
  // The hole is centred on the ray, so the count must fall from 2 to 0. An intersector kept from
  // the first query would still report the whole plate.
  modeller->Subtract(*plate, *Solids(Cylinder(5, 40, 0, 0, -10)));
  ASSERT_EQ(modeller->Status(), 0);
  EXPECT_EQ(Query(axis, Solids(plate))->Results()->Count(), 0);
  // Moving the plate 20 mm takes the hole to x = 20 and puts solid material back under the ray at
  // x = 0. This checks that a move, too, discards what was kept.
  modeller->Translate(*Solids(plate), *Vector(1, 0, 0), 20 * kMm);
  EXPECT_EQ(Query(axis, Solids(plate))->Results()->Count(), 2);
}

TEST_F(CrossingsTest, InputsThatDoNotFitFailWithEmptyResults) {
  auto plate = Box(100, 100, 20, 0, 0, 0);
  auto gone = Box(10, 10, 10, 0, 0, 100);
  modeller->Delete(*gone);
  auto up = Axis(0, 0, -10, 0, 0, 1);
  struct Case {
    const char* name;
    std::function<std::shared_ptr<cad::GeomOperation>()> run;
  };
  // Each case spoils one thing in a query that would otherwise hit the plate twice. One bad solid
  // fails the whole query; the good plate beside it yields no partial result.
  const std::vector<Case> cases = {
      {"axis without direction", [&] { return Query(Axis(0, 0, -10, 0, 0, 0), Solids(plate)); }},
      {"a deleted solid listed", [&] { return Query(up, Solids(plate, gone)); }},
      {"solids in a list of numbers",
       [&] {
         auto numbers = List(cad::kListNumbers);
         numbers->Add(cad::ObjectPtr(plate));
         return Query(up, numbers);
       }},
      {"a point instead of a plane",
       [&] {
         auto point = com::Create<cad::WorkPlane>(cad::classes::kWorkPlane);
         point->SetKind(cad::kWorkPlanePoint);
         return Query(point, Solids(plate));
       }},
      {"entities in a list of solids",
       [&] {
         auto op = com::Create<cad::GeomOperation>(cad::classes::kGeomOperation);
         auto wrong = List(cad::kListSolids);
         wrong->Add(cad::ObjectPtr(up));
         op->SetInputEntities(*wrong);
         op->SetInputSolids(*Solids(plate));
         op->SetCode(cad::kOpAxisCrossings);
         op->Execute();
         return op;
       }},
      {"an unknown code",
       [&] {
         // The first run succeeds and leaves two crossings in the operation, so this also checks
         // that a failed run clears the results of the one before.
         auto op = Query(up, Solids(plate));
         op->SetCode(50);
         op->Execute();
         return op;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto op = c.run();
    EXPECT_TRUE(op->Failed());
    EXPECT_EQ(op->Results()->Count(), 0);
    EXPECT_EQ(op->ResultEntities()->Count(), 0);
  }
}

TEST_F(CrossingsTest, MoveAlongMovesAPointByADistanceAlongTheNormalisedDirection) {
  auto frame = com::Create<cad::WorkPlane>(cad::classes::kWorkPlane);
  frame->SetFrom(*cad::AsObject(Axis(10, 20, 30, 0, 0, -1)->Definition()->GetProperty("Point")));
  EXPECT_EQ(frame->Kind(), cad::kWorkPlanePoint);
  auto entities = List(cad::kListEntities);
  entities->Add(cad::ObjectPtr(frame));
  auto values = List(cad::kListNumbers);
  // Three direction components, then the distance. The direction has length 2 and must be
  // normalised: z goes from 30 to 25 mm, where using it as given would end at 20.
  for (double v : {0.0, 0.0, -2.0, 5 * kMm}) values->Add(v);
  auto op = com::Create<cad::GeomOperation>(cad::classes::kGeomOperation);
  op->SetInputEntities(*entities);
  op->SetInputValues(*values);
  op->SetCode(cad::kOpMoveAlong);
  op->Execute();
  ASSERT_FALSE(op->Failed());
  std::vector<cad::Variant> xyz(3, 0.0);
  op->ResultEntities()->ItemAs<cad::WorkPlane>(1)->Definition()->Invoke("Get", xyz);
  EXPECT_NEAR(cad::AsDouble(xyz[0]), 10 * kMm, 1e-15);
  EXPECT_NEAR(cad::AsDouble(xyz[1]), 20 * kMm, 1e-15);
  EXPECT_NEAR(cad::AsDouble(xyz[2]), 25 * kMm, 1e-15);
}

}  // namespace
}  // namespace korvex::test
