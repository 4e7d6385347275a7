// The modeller on real solids: primitives against analytic volumes and boxes, booleans in place,
// tags and handles, moves, and bad input that must give a status and leave the drawing alone.
#include <cmath>
#include <functional>

#include "host_fixture.h"

namespace korvex::test {
namespace {

// One primitive with its expected result. `make` draws in metres through the modeller, while the
// expected volume and box are in millimetres, as VolumeMm3 and BoxMm return them.
struct PrimitiveCase {
  const char* name;
  // The cases reach Point and Vector through a HostTest reference, which compiles only because
  // those protected helpers are static. A non-static helper such as Box could not be called this
  // way.
  std::function<void(HostTest&, cad::SolidModeller&)> make;
  double volume;  // mm³
  // The three lower bounds in x, y, z, then the three upper ones.
  std::array<double, 6> bbox;
};

class ModellerTest : public HostTest {};

TEST_F(ModellerTest, PrimitivesMatchAnalyticVolumesAndBoxes) {
  constexpr double pi = M_PI;
  const std::vector<PrimitiveCase> cases = {
      {"box up from the centre of its start face",
       [](HostTest& t, cad::SolidModeller& m) {
         // Sizes go to the modeller directly and are in metres, whereas Point takes millimetres
         // and converts them: 0.246 gives x from -123 to 123.
         m.CreateBox(0.246, 0.296, 0.027, *t.Point(0, 0, 0), *t.Vector(1, 0, 0),
                     *t.Vector(0, 0, 1));
       },
       246.0 * 296 * 27,
       {-123, -148, 0, 123, 148, 27}},
      {"box hanging down, off centre",
       [](HostTest& t, cad::SolidModeller& m) {
         // The start face is centred on (10, 20) at z = -5: x = 10 ± 50, y = 20 ± 100, and 30 mm
         // downwards ends at z = -35.
         m.CreateBox(0.1, 0.2, 0.03, *t.Point(10, 20, -5), *t.Vector(1, 0, 0), *t.Vector(0, 0, -1));
       },
       100.0 * 200 * 30,
       {-40, -80, -35, 60, 120, -5}},
      {"box: dx along first, dz along second, dy along second x first",
       [](HostTest& t, cad::SolidModeller& m) {
         // The first direction is y, so dx = 10 gives y ± 5. The second is x, so dz = 30 runs from
         // x = 0 to 30. Their product x × y is z, so dy = 20 gives z ± 10.
         m.CreateBox(0.01, 0.02, 0.03, *t.Point(0, 0, 0), *t.Vector(0, 1, 0), *t.Vector(1, 0, 0));
       },
       10.0 * 20 * 30,
       {0, -5, -10, 30, 5, 10}},
      {"box with a first direction not square to the second",
       [](HostTest& t, cad::SolidModeller& m) {
         // Only the part of (1, 0, 1) square to the second direction counts, which is x. The
         // length 2 of the second direction does not stretch the box: it is still 10 mm high.
         m.CreateBox(0.01, 0.01, 0.01, *t.Point(0, 0, 0), *t.Vector(1, 0, 1), *t.Vector(0, 0, 2));
       },
       1000,
       {-5, -5, 0, 5, 5, 10}},
      {"cylinder along -z",
       [](HostTest& t, cad::SolidModeller& m) {
         m.CreateCylinder(0.01, 0.05, *t.Point(5, 5, 0), *t.Vector(1, 0, 0), *t.Vector(0, 0, -1));
       },
       pi * 100 * 50,
       {-5, -5, -50, 15, 15, 0}},
      {"cone widening by tan(45deg)",
       [](HostTest& t, cad::SolidModeller& m) {
         // The end radius is 10 + 20 · tan 45° = 30 mm. The volume is πh/3 · (r² + rR + R²), with
         // 10 and 30 for the radii.
         m.CreateCone(0.01, 0.02, pi / 4, *t.Point(0, 0, 0), *t.Vector(1, 0, 0),
                      *t.Vector(0, 0, 1));
       },
       pi * 20 / 3 * (100 + 300 + 900),
       {-30, -30, 0, 30, 30, 20}},
      {"cone from an apex",
       [](HostTest& t, cad::SolidModeller& m) {
         // The radius grows from 0 by 10 · 0.5 to 5 mm.
         m.CreateCone(0, 0.01, std::atan(0.5), *t.Point(0, 0, 0), *t.Vector(1, 0, 0),
                      *t.Vector(0, 0, 1));
       },
       pi / 3 * 25 * 10,
       {-5, -5, 0, 5, 5, 10}},
      {"cone narrowing to a point (end radius rounds to 0)",
       [](HostTest& t, cad::SolidModeller& m) {
         // The end radius 10 - 10 · tan 45° comes out of floating point as a tiny remainder rather
         // than exactly 0. It must be taken as a point and not refused as a bad radius.
         m.CreateCone(0.01, 0.01, -pi / 4, *t.Point(0, 0, 0), *t.Vector(1, 0, 0),
                      *t.Vector(0, 0, 1));
       },
       pi / 3 * 100 * 10,
       {-10, -10, 0, 10, 10, 10}},
      {"cone of angle 0 is a cylinder",
       [](HostTest& t, cad::SolidModeller& m) {
         // Equal radii at both ends are a case apart, since the kernel's own cone needs two
         // different ones.
         m.CreateCone(0.004, 0.01, 0, *t.Point(0, 0, 0), *t.Vector(0, 1, 0), *t.Vector(1, 0, 0));
       },
       pi * 16 * 10,
       {0, -4, -4, 10, 4, 4}},
  };
  // The cases draw into one document, where the solids pile up and overlap. Each check therefore
  // looks only at LastSolid.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(*this, *modeller);
    ASSERT_EQ(modeller->Status(), 0);
    auto solid = modeller->LastSolid();
    EXPECT_NEAR(VolumeMm3(*solid), c.volume, c.volume * 1e-9);
    // Curved faces' optimal boxes are exact to the kernel's approximation.
    ExpectBox(BoxMm(*solid), c.bbox, 1e-4);
  }
}

TEST_F(ModellerTest, TagsArePositiveUniqueAndNeverReused) {
  // A handle that was never drawn has tag 0, the same value a handle shows after its solid is
  // deleted or consumed.
  auto fresh = com::Create<cad::Solid>(cad::classes::kSolid);
  EXPECT_EQ(fresh->Tag(), 0);
  auto a = Box(10, 10, 10, 0, 0, 0);
  auto b = Box(10, 10, 10, 50, 0, 0);
  EXPECT_GT(a->Tag(), 0);
  EXPECT_GT(b->Tag(), a->Tag());
  // Another handle of the same solid sees its deletion.
  modeller->LoadAllSolids();
  auto all = modeller->Solids();
  ASSERT_EQ(all->Count(), 2);
  // Solids are listed in the order they were drawn, so item 2 is a second handle of `b`.
  auto sameAsB = all->ItemAs<cad::Solid>(2);
  // Kept aside because the handle itself reads 0 after the deletion.
  const int tagB = b->Tag();
  EXPECT_EQ(sameAsB->Tag(), tagB);
  modeller->Delete(*b);
  EXPECT_EQ(modeller->Status(), 0);
  EXPECT_EQ(b->Tag(), 0);
  EXPECT_EQ(sameAsB->Tag(), 0);
  auto c = Box(10, 10, 10, 0, 50, 0);
  // `b` had the highest tag so far. If a deleted solid's tag were given out again, `c` would get
  // that one and not a higher one.
  EXPECT_GT(c->Tag(), tagB);
  modeller->LoadAllSolids();
  all = modeller->Solids();
  ASSERT_EQ(all->Count(), 2);
  EXPECT_EQ(all->ItemAs<cad::Solid>(1)->Tag(), a->Tag());
  EXPECT_EQ(all->ItemAs<cad::Solid>(2)->Tag(), c->Tag());
}

// The three cylinders stand on each other end to end, z from 0 to 10, 30 and 35 mm. They share
// faces but no volume, so the result is the plain sum of the three.
TEST_F(ModellerTest, UniteOfCoaxialStepsConsumesItsInputs) {
  auto collar = Cylinder(10, 10, 0, 0, 0);
  auto shank = Cylinder(5, 20, 0, 0, 10);
  auto tip = Cylinder(2, 5, 0, 0, 30);
  modeller->Unite(*Solids(collar, shank, tip));
  ASSERT_EQ(modeller->Status(), 0);
  auto pin = modeller->LastSolid();
  EXPECT_EQ(collar->Tag(), 0);
  EXPECT_EQ(shank->Tag(), 0);
  EXPECT_EQ(tip->Tag(), 0);
  // The modeller's list already leads with the result, without another LoadAllSolids.
  EXPECT_EQ(modeller->Solids()->ItemAs<cad::Solid>(1)->Tag(), pin->Tag());
  EXPECT_EQ(doc->SolidCount(), 1u);
  EXPECT_NEAR(VolumeMm3(*pin), M_PI * (100 * 10 + 25 * 20 + 4 * 5), 1e-6);
  ExpectBox(BoxMm(*pin), {-10, -10, 0, 10, 10, 35}, 1e-4);
}

TEST_F(ModellerTest, SubtractChangesTheTargetInPlaceAndConsumesTheTools) {
  auto plate = Box(100, 100, 20, 0, 0, 0);
  auto style = plate->Style();
  plate->Fetch();
  plate->Style()->SetColour(9);
  plate->Commit();
  auto record = com::Create<cad::AttributeRecord>(cad::classes::kAttributeRecord);
  record->SetClass("MOULD");
  record->SetText("CODE", "K20/ 100 100/ 20");
  record->AttachTo(plate->Tag());
  const int tag = plate->Tag();

  // The tools run from z = -10 to 30 and so stick out of the plate by 10 mm on both sides. No end
  // face coincides with a face of the plate, and each hole removes only the plate's 20 mm.
  auto hole1 = Cylinder(5, 40, 20, 20, -10);
  auto hole2 = Cylinder(5, 40, -20, -20, -10);
  modeller->Subtract(*plate, *Solids(hole1, hole2));
  ASSERT_EQ(modeller->Status(), 0);
  EXPECT_EQ(plate->Tag(), tag);
  // The same object and not merely the same tag: handles held before the cut stay good.
  EXPECT_EQ(modeller->LastSolid().get(), plate.get());
  EXPECT_EQ(hole1->Tag(), 0);
  EXPECT_EQ(hole2->Tag(), 0);
  EXPECT_EQ(doc->SolidCount(), 1u);
  EXPECT_NEAR(VolumeMm3(*plate), 100.0 * 100 * 20 - 2 * M_PI * 25 * 20, 1e-6);
  // Colour and record are read from the document's own entity, which shows that they survived the
  // change of shape.
  const SolidPtr e = Entity(*plate);
  EXPECT_EQ(e->colour, 9);
  ASSERT_EQ(e->records.size(), 1u);
  ASSERT_NE(e->Code(), nullptr);
  EXPECT_EQ(*e->Code(), "K20/ 100 100/ 20");
}

TEST_F(ModellerTest, CopyAndMovesKeepVolumesAndMoveBoxes) {
  auto plate = Box(100, 60, 20, 0, 0, 0);
  modeller->Copy(*plate);
  ASSERT_EQ(modeller->Status(), 0);
  auto copy = modeller->LastSolid();
  EXPECT_GT(copy->Tag(), plate->Tag());
  EXPECT_NEAR(VolumeMm3(*copy), VolumeMm3(*plate), 1e-6);

  // The direction has length 2, but the plate rises by 200 mm and not 400.
  modeller->Translate(*Solids(copy), *Vector(0, 0, 2), 200 * kMm);  // the direction is normalised
  ASSERT_EQ(modeller->Status(), 0);
  ExpectBox(BoxMm(*copy), {-50, -30, 200, 50, 30, 220});
  // The original must stay where it was when its copy moves.
  ExpectBox(BoxMm(*plate), {-50, -30, 0, 50, 30, 20});

  // Half a turn about the x axis through the origin swings the plate below the parting plane.
  modeller->Rotate(*Solids(plate), *Vector(1, 0, 0), *Point(0, 0, 0), 180);
  ASSERT_EQ(modeller->Status(), 0);
  // Half a turn about x negates y and z: z from 0 to 20 becomes -20 to 0, while y is symmetric and
  // looks unchanged. Rotate takes degrees, unlike CreateCone, which takes radians.
  ExpectBox(BoxMm(*plate), {-50, -30, -20, 50, 30, 0});
  EXPECT_NEAR(VolumeMm3(*plate), 100.0 * 60 * 20, 1e-6);
}

// Runs each bad call against one drawing and compares the drawing before and after. The solids
// made here are shared by the cases, so a call that wrongly went through would also disturb those
// that follow.
TEST_F(ModellerTest, BadInputGivesAStatusAndLeavesTheDrawingAlone) {
  auto plate = Box(100, 100, 20, 0, 0, 0);
  auto tool = Cylinder(5, 40, 0, 0, -10);
  // `gone` was drawn and then deleted, while `never` below was not drawn at all. Both have tag 0
  // but reach it by different ways, so both are tried.
  auto gone = Box(10, 10, 10, 300, 0, 0);
  modeller->Delete(*gone);
  auto never = com::Create<cad::Solid>(cad::classes::kSolid);
  const double inf = INFINITY, nan = NAN;
  auto numbers = List(cad::kListNumbers);
  numbers->Add(1.0);
  // A good solid comes first and the number second, so the operation must refuse the whole list
  // without consuming the tool.
  auto withNumber = Solids(tool);
  withNumber->Add(2.0);
  auto x = Vector(1, 0, 0), z = Vector(0, 0, 1), zero = Vector(0, 0, 0);
  auto o = Point(0, 0, 0);
  // The cube spans ±250 mm in x and y and z from -100 to 400, and so encloses the plate:
  // subtracting it would leave nothing.
  auto big = Box(500, 500, 500, 0, 0, -100);

  // Each entry changes one thing in an otherwise valid call. The cone that closes early, for one,
  // would end with a radius of 5 - 10 = -5 mm.
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"zero size", [&] { modeller->CreateBox(0, 0.1, 0.1, *o, *x, *z); }},
      {"negative size", [&] { modeller->CreateBox(0.1, -0.1, 0.1, *o, *x, *z); }},
      {"infinite size", [&] { modeller->CreateBox(0.1, 0.1, inf, *o, *x, *z); }},
      {"NaN size", [&] { modeller->CreateCylinder(nan, 0.1, *o, *x, *z); }},
      {"NaN origin", [&] { modeller->CreateBox(0.1, 0.1, 0.1, *Point(nan, 0, 0), *x, *z); }},
      {"parallel directions",
       [&] { modeller->CreateBox(0.1, 0.1, 0.1, *o, *z, *Vector(0, 0, -3)); }},
      {"zero direction", [&] { modeller->CreateCylinder(0.1, 0.1, *o, *x, *zero); }},
      {"cone closing before its height",
       [&] { modeller->CreateCone(0.005, 0.01, -M_PI / 4, *o, *x, *z); }},
      {"cone of a right angle", [&] { modeller->CreateCone(0.005, 0.01, M_PI / 2, *o, *x, *z); }},
      {"cone of zero radius and angle", [&] { modeller->CreateCone(0, 0.01, 0, *o, *x, *z); }},
      {"unite of a list of numbers", [&] { modeller->Unite(*numbers); }},
      {"unite of an empty list", [&] { modeller->Unite(*List(cad::kListSolids)); }},
      {"unite with a number among the solids", [&] { modeller->Unite(*withNumber); }},
      {"unite with a deleted solid", [&] { modeller->Unite(*Solids(plate, gone)); }},
      {"subtract from a solid never drawn", [&] { modeller->Subtract(*never, *Solids(tool)); }},
      {"subtract from a deleted solid", [&] { modeller->Subtract(*gone, *Solids(tool)); }},
      {"subtract the target from itself", [&] { modeller->Subtract(*plate, *Solids(plate)); }},
      {"subtract a list of numbers", [&] { modeller->Subtract(*plate, *numbers); }},
      {"subtract a tool that swallows the target",
       [&] { modeller->Subtract(*plate, *Solids(big)); }},
      {"copy of a deleted solid", [&] { modeller->Copy(*gone); }},
      {"delete of a solid never drawn", [&] { modeller->Delete(*never); }},
      {"translate along no direction", [&] { modeller->Translate(*Solids(plate), *zero, 0.1); }},
      {"translate by an infinite distance", [&] { modeller->Translate(*Solids(plate), *x, inf); }},
      {"rotate a list of numbers", [&] { modeller->Rotate(*numbers, *z, *o, 90); }},
      {"rotate by NaN degrees", [&] { modeller->Rotate(*Solids(plate), *z, *o, nan); }},
      // Numbers no drawing can hold: the kernel would crash, loop or mesh for ever.
      {"origin far outside",
       [&] { modeller->CreateBox(0.1, 0.1, 0.1, *Point(1e20, 0, 0), *x, *z); }},
      {"origin at 1e308",
       [&] { modeller->CreateBox(0.1, 0.1, 0.1, *Point(1e308, 1e308, 0), *x, *z); }},
      {"radius of 1e300", [&] { modeller->CreateCylinder(1e300, 0.1, *o, *x, *z); }},
      {"length beyond the extent", [&] { modeller->CreateBox(201, 0.1, 0.1, *o, *x, *z); }},
      {"length below a micrometre", [&] { modeller->CreateBox(1e-9, 0.1, 0.1, *o, *x, *z); }},
      {"cone radius of 1e300", [&] { modeller->CreateCone(1e300, 0.01, 0.1, *o, *x, *z); }},
      {"translate by 1e20", [&] { modeller->Translate(*Solids(plate), *x, 1e20); }},
      {"rotate about a far point",
       [&] { modeller->Rotate(*Solids(plate), *z, *Point(0, 1e20, 0), 90); }},
  };
  for (const auto& [name, run] : cases) {
    SCOPED_TRACE(name);
    // Taken anew for each case, so that a failure is reported under the case that caused it.
    const auto solids = doc->SolidCount();
    const double volume = VolumeMm3(*plate);
    const auto box = BoxMm(*plate);
    const int toolTag = tool->Tag();
    run();
    EXPECT_NE(modeller->Status(), 0);
    // After a failure LastSolid still returns a handle that can be asked for its tag, but one that
    // stands for no solid.
    EXPECT_EQ(modeller->LastSolid()->Tag(), 0);
    EXPECT_EQ(doc->SolidCount(), solids);
    // A refused operation must not consume its tools, which would set this tag to 0.
    EXPECT_EQ(tool->Tag(), toolTag);
    EXPECT_NEAR(VolumeMm3(*plate), volume, 1e-9);
    ExpectBox(BoxMm(*plate), box, 1e-12);
    // Without this a case that set no status could pass on the one left by the case before it.
    modeller->ClearStatus();
    EXPECT_EQ(modeller->Status(), 0);
  }
}

TEST_F(ModellerTest, StatusStaysUntilClearedAndTheNextOperationSetsItAfresh) {
  modeller->CreateBox(0, 1, 1, *Point(0, 0, 0), *Vector(1, 0, 0), *Vector(0, 0, 1));
  const int failed = modeller->Status();
  EXPECT_NE(failed, 0);
  // An operation that succeeds replaces the failed status with 0.
  modeller->LoadAllSolids();
  EXPECT_EQ(modeller->Status(), 0);
  modeller->CreateBox(0, 1, 1, *Point(0, 0, 0), *Vector(1, 0, 0), *Vector(0, 0, 1));
  // The same fault gives the same status again.
  EXPECT_EQ(modeller->Status(), failed);
  // Read a second time on purpose: asking for the status must not clear it.
  EXPECT_EQ(modeller->Status(), failed);
}

}  // namespace
}  // namespace korvex::test
