// Coaxial profiles against the general boolean they replace: the same volume and box, and the
// same crossings for rays along the axis and beside it, for the shapes the plug-in makes (a
// stepped pin, a pocket over its clearance, a drilling with its point, a bush with its bore); and
// no profile where the pieces do not make one solid of revolution.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "korvex/host/document.h"
#include "korvex/modeller/coaxial.h"
#include "korvex/modeller/crossings.h"
#include "korvex/modeller/shapes.h"

namespace korvex {
namespace {

// Builds each list of pieces in two ways, as a profile turned by coaxial::Revolve and as
// primitives fused and cut by the general boolean, and compares the results by volume, bounding
// box and ray crossings. A second test gives Revolve pieces that it must turn down. The tables are
// in millimetres; ToPiece, Primitive and Crossings convert to metres, so both ways start from the
// same numbers.
constexpr double kMm = 1e-3;
const gp_Vec kX(1, 0, 0), kUp(0, 0, 1), kDown(0, 0, -1);

// A piece in millimetres: start centre, direction (+1 up, -1 down), height, radii at both ends.
struct PieceMm {
  double x, y, z;
  int dir;
  // r0 belongs to the start centre and r1 to the far end along dir: {0, 0, 64, -1, 2, 8, 6.5}
  // narrows from radius 8 at z 64 to 6.5 at z 62.
  double height, r0, r1;
};

coaxial::Piece ToPiece(const PieceMm& p) {
  return {gp_Pnt(p.x * kMm, p.y * kMm, p.z * kMm),
          gp_Dir(p.dir > 0 ? kUp : kDown),
          gp_Dir(kX),
          p.height * kMm,
          p.r0 * kMm,
          p.r1 * kMm};
}

TopoDS_Shape Primitive(const PieceMm& p) {
  const gp_Pnt at(p.x * kMm, p.y * kMm, p.z * kMm);
  const gp_Vec axis = p.dir > 0 ? kUp : kDown;
  // Equal radii need a cylinder, since OCCT has no cone with a half angle of zero.
  if (p.r0 == p.r1) return shapes::MakeCylinder(p.r0 * kMm, p.height * kMm, at, kX, axis);
  // The half angle is signed: from 8 to 6.5 over a height of 2 it is atan(-0.75), about -37
  // degrees, and the cone narrows along its axis.
  return shapes::MakeCone(p.r0 * kMm, p.height * kMm, std::atan((p.r1 - p.r0) / p.height), at, kX,
                          axis);
}

// The crossings are asked of solids in a document, so the shape gets a fresh one for each ray. The
// ray starts 1 m below or above the origin, well outside shapes that stay within 0.1 m of it.
std::vector<crossings::Hit> Crossings(const TopoDS_Shape& shape, double x, double y, int dir) {
  auto doc = Document::Create();
  SolidPtr solid = doc->AddSolid(shape);
  return crossings::AxisCrossings({solid}, gp_Pnt(x * kMm, y * kMm, dir > 0 ? -1.0 : 1.0),
                                  gp_Dir(0, 0, dir));
}

struct Case {
  const char* name;
  std::vector<PieceMm> added, removed;
};

const std::vector<Case>& Cases() {
  // The drill point is written from its tip: 4.5 / tan 59° is about 2.70, so that cone starts at z
  // 32.70 with radius 0 and widens downwards to 4.5 at z 30, where the drilling ends. In the last
  // case all three outlines pass through radius 6 at z 10.
  static const std::vector<Case> cases{
      {"stepped pin end to end with a lead-in",
       {{0, 0, 100, -1, 6, 12, 12}, {0, 0, 94, -1, 30, 8, 8}, {0, 0, 64, -1, 2, 8, 6.5}},
       {}},
      {"pocket over a longer clearance from one point",
       {{20, 10, 50, -1, 8, 11, 11}, {20, 10, 50, -1, 40, 6.5, 6.5}},
       {}},
      {"drilling with its point cone",
       {{0, 0, 0, 1, 30, 4.5, 4.5},
        {0, 0, 30 + 4.5 / std::tan(59 * M_PI / 180), -1, 4.5 / std::tan(59 * M_PI / 180), 0, 4.5}},
       {}},
      {"equal radii end to end, one piece upwards",
       {{0, 0, 0, 1, 10, 5, 5}, {0, 0, 20, -1, 10, 5, 5}},
       {}},
      {"bush: body and collar less a bore through the body",
       {{0, 0, 0, -1, 40, 12, 12}, {0, 0, 0, 1, 6, 16, 16}},
       {{0, 0, 0, -1, 40, 8, 8}}},
      {"bush with a bore through everything",
       {{0, 0, 0, -1, 40, 12, 12}, {0, 0, 0, 1, 6, 16, 16}},
       {{0, 0, 10, -1, 60, 8, 8}}},
      {"a cylinder and two cones crossing it at one point",
       {{0, 0, 0, 1, 20, 6, 6}, {0, 0, 0, 1, 20, 4, 8}, {0, 0, 0, 1, 20, 8, 4}},
       {}},
  };
  return cases;
}

TEST(CoaxialProfile, MakesWhatTheBooleanMakes) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::vector<coaxial::Piece> added, removed;
    std::vector<TopoDS_Shape> united, tools;
    for (const PieceMm& p : c.added) added.push_back(ToPiece(p)), united.push_back(Primitive(p));
    for (const PieceMm& p : c.removed) removed.push_back(ToPiece(p)), tools.push_back(Primitive(p));
    std::optional<TopoDS_Shape> revolved = coaxial::Revolve(added, removed);
    ASSERT_TRUE(revolved.has_value());
    TopoDS_Shape boolean = shapes::Fuse(united);
    // A case without removed pieces keeps the fused shape as it is.
    if (!tools.empty()) boolean = shapes::Cut(boolean, tools);

    EXPECT_NEAR(shapes::Volume(*revolved), shapes::Volume(boolean),
                1e-12 * shapes::Volume(boolean));
    const auto a = shapes::BoundingBox(*revolved), b = shapes::BoundingBox(boolean);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << "box coordinate " << k;

    // Along the axis, and beside it through the steps, from both sides.
    const PieceMm& first = c.added.front();
    // On the stepped pin, offset 10 meets just the head of radius 12 (z 94 to 100), while offset 7
    // also passes the shank and meets the lead-in cone at about z 62.67.
    for (double offset : {0.0, 5.0, 7.0, 10.0})
      for (int dir : {1, -1}) {
        SCOPED_TRACE("ray at offset " + std::to_string(offset) + " dir " + std::to_string(dir));
        // Offsets count from the first piece's axis, because the pocket stands at (20, 10) and not
        // at the origin.
        const auto got = Crossings(*revolved, first.x + offset, first.y, dir);
        const auto want = Crossings(boolean, first.x + offset, first.y, dir);
        // Must stop the test on a mismatch, as the loop below indexes both lists by the length of
        // one.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
          EXPECT_NEAR(got[i].parameter, want[i].parameter, 1e-12);
          EXPECT_NEAR(got[i].normal.Z(), want[i].normal.Z(), 1e-9);
        }
      }
  }
}

TEST(CoaxialProfile, NoneWhereThePiecesAreNotOneSolidOfRevolution) {
  // The gap runs from z 10 to 10.5; the two cones share a single point of radius 0 at z 10; the
  // cutting bore, radius 6 against 5, takes z 8 to 12 and leaves two separate stubs; the last one
  // reaches from z -1 to 21 and leaves nothing.
  const std::vector<Case> refused{
      {"axes beside each other", {{0, 0, 0, 1, 10, 5, 5}, {1, 0, 10, 1, 10, 5, 5}}, {}},
      {"a gap between the pieces", {{0, 0, 0, 1, 10, 5, 5}, {0, 0, 10.5, 1, 10, 5, 5}}, {}},
      {"two cones meeting at their points", {{0, 0, 0, 1, 10, 5, 0}, {0, 0, 10, 1, 10, 0, 5}}, {}},
      {"a bore that cuts it in two", {{0, 0, 0, 1, 20, 5, 5}}, {{0, 0, 8, 1, 4, 6, 6}}},
      {"a bore that takes everything", {{0, 0, 0, 1, 20, 5, 5}}, {{0, 0, -1, 1, 22, 6, 6}}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    std::vector<coaxial::Piece> added, removed;
    for (const PieceMm& p : c.added) added.push_back(ToPiece(p));
    for (const PieceMm& p : c.removed) removed.push_back(ToPiece(p));
    EXPECT_FALSE(coaxial::Revolve(added, removed).has_value());
  }
}

}  // namespace
}  // namespace korvex
