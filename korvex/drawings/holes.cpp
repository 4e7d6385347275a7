// Hole recognition: concave round faces grouped by axis, each group cut into runs that join up
// along the axis, each run's ends tested for opening onto the outside.
#include "korvex/drawings/holes.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepTools.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax1.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "korvex/modeller/shapes.h"

namespace korvex::drawings {
namespace {

constexpr double kMm = 1000;  // model units to mm
// Two axes closer than this (mm) are one; ends closer than this along the axis meet.
constexpr double kSameAxis = 1e-4;
constexpr double kMeet = 1e-3;
// Radii closer than this (mm) are one diameter; below it a cone has come to its point.
constexpr double kSameRadius = 1e-4;
// How far beyond an end (mm) the outside is looked for.
constexpr double kProbe = 1e-2;

gp_Pnt Mm(const gp_Pnt& p) {
  return gp_Pnt(p.X() * kMm, p.Y() * kMm, p.Z() * kMm);
}

// One concave face as a stretch of its axis: positions s0 < s1 along the group's axis and the
// radius at each, with the angle it covers round the axis.
struct Stretch {
  double s0 = 0, s1 = 0, r0 = 0, r1 = 0;
  double angle = 0;
};

struct AxisGroup {
  gp_Pnt origin;  // mm
  gp_Dir dir;
  std::vector<Stretch> stretches;
};

// Directions are made to point the same way for one line: up, else towards +Y, else +X.
gp_Dir Canonical(gp_Dir d) {
  const double c[3] = {d.Z(), d.Y(), d.X()};
  for (double v : c) {
    if (v > 1e-9) return d;
    if (v < -1e-9) return d.Reversed();
  }
  return d;
}

double Along(const AxisGroup& g, const gp_Pnt& p) {
  return gp_Vec(g.origin, p).Dot(gp_Vec(g.dir));
}

AxisGroup& GroupOf(std::vector<AxisGroup>& groups, const gp_Pnt& origin, const gp_Dir& dir) {
  for (AxisGroup& g : groups) {
    if (!g.dir.IsParallel(dir, 1e-9)) continue;
    const gp_Vec off(g.origin, origin);
    if (off.Crossed(gp_Vec(g.dir)).Magnitude() <= kSameAxis) return g;
  }
  groups.push_back({origin, Canonical(dir), {}});
  return groups.back();
}

// The face's oriented normal points towards its axis: material lies outside, a hole's wall.
bool Concave(const TopoDS_Face& face, const gp_Ax1& axis, double u, double v) {
  BRepGProp_Face prop(face);
  gp_Pnt p;
  gp_Vec n;
  prop.Normal(u, v, p, n);
  const gp_Vec toP(axis.Location(), p);
  const gp_Vec radial = toP - gp_Vec(axis.Direction()) * toP.Dot(gp_Vec(axis.Direction()));
  return radial.Magnitude() > 0 && n.Dot(radial) < 0;
}

void AddFace(std::vector<AxisGroup>& groups, const TopoDS_Face& face) {
  BRepAdaptor_Surface surface(face);
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  gp_Ax1 axis;
  gp_Pnt a, b;  // points on the axis at v0 and v1, mm
  double ra = 0, rb = 0;
  if (surface.GetType() == GeomAbs_Cylinder) {
    const gp_Cylinder c = surface.Cylinder();
    axis = c.Axis();
    a = Mm(axis.Location().Translated(gp_Vec(axis.Direction()) * v0));
    b = Mm(axis.Location().Translated(gp_Vec(axis.Direction()) * v1));
    ra = rb = c.Radius() * kMm;
  } else if (surface.GetType() == GeomAbs_Cone) {
    const gp_Cone k = surface.Cone();
    axis = k.Axis();
    const double ca = std::cos(k.SemiAngle()), sa = std::sin(k.SemiAngle());
    a = Mm(axis.Location().Translated(gp_Vec(axis.Direction()) * (v0 * ca)));
    b = Mm(axis.Location().Translated(gp_Vec(axis.Direction()) * (v1 * ca)));
    ra = std::max(0.0, (k.RefRadius() + v0 * sa) * kMm);
    rb = std::max(0.0, (k.RefRadius() + v1 * sa) * kMm);
  } else {
    return;
  }
  // A sliver where a tool ended on a face within rounding is no hole to machine.
  if (a.Distance(b) < kMeet || !Concave(face, axis, (u0 + u1) / 2, (v0 + v1) / 2)) return;
  AxisGroup& g = GroupOf(groups, Mm(axis.Location()), axis.Direction());
  double sa = Along(g, a), sb = Along(g, b);
  if (sa > sb) {
    std::swap(sa, sb);
    std::swap(ra, rb);
  }
  g.stretches.push_back({sa, sb, ra, rb, u1 - u0});
}

// Stretches of one radius over one span (the halves of a cylinder split at its seam) as one.
std::vector<Stretch> Joined(std::vector<Stretch> list) {
  std::sort(list.begin(), list.end(), [](const Stretch& x, const Stretch& y) {
    return x.s0 < y.s0 - kMeet || (std::abs(x.s0 - y.s0) <= kMeet && x.s1 < y.s1);
  });
  std::vector<Stretch> out;
  for (const Stretch& st : list) {
    if (!out.empty()) {
      Stretch& last = out.back();
      if (std::abs(last.s0 - st.s0) <= kMeet && std::abs(last.s1 - st.s1) <= kMeet &&
          std::abs(last.r0 - st.r0) <= kSameRadius && std::abs(last.r1 - st.r1) <= kSameRadius) {
        last.angle += st.angle;
        continue;
      }
    }
    out.push_back(st);
  }
  return out;
}

struct Run {
  std::vector<Stretch> stretches;  // in order along the axis
  bool readable = true;
};

// Runs of stretches that join end to end; stretches that overlap along the axis make the run
// unreadable (a groove, or two radii at one level).
std::vector<Run> Runs(const std::vector<Stretch>& stretches) {
  std::vector<Run> runs;
  for (const Stretch& st : stretches) {
    if (!runs.empty() && st.s0 <= runs.back().stretches.back().s1 + kMeet) {
      Run& run = runs.back();
      if (st.s0 < run.stretches.back().s1 - kMeet) {
        run.readable = false;
        if (st.s1 > run.stretches.back().s1) run.stretches.push_back(st);
        continue;
      }
      run.stretches.push_back(st);
      continue;
    }
    runs.push_back({{st}, true});
  }
  return runs;
}

bool Outside(const TopoDS_Shape& solid, const gp_Pnt& mm) {
  BRepClass3d_SolidClassifier classifier(solid, gp_Pnt(mm.X() / kMm, mm.Y() / kMm, mm.Z() / kMm),
                                         1e-7);
  return classifier.State() == TopAbs_OUT;
}

// Which end a through hole is entered from: the wider end, else the one facing up (+Z, +Y, +X).
bool EnterFromHigh(const Run& run) {
  const double rLo = run.stretches.front().r0, rHi = run.stretches.back().r1;
  if (std::abs(rLo - rHi) > kSameRadius) return rHi > rLo;
  return true;  // the group's direction is already the upward one
}

Hole HoleOf(const TopoDS_Shape& solid, const AxisGroup& g, const Run& run) {
  Hole hole;
  const Stretch& first = run.stretches.front();
  const Stretch& last = run.stretches.back();
  const auto at = [&](double s) { return g.origin.Translated(gp_Vec(g.dir) * s); };
  const bool closedLo = first.r0 <= kSameRadius, closedHi = last.r1 <= kSameRadius;
  const bool openLo = !closedLo && Outside(solid, at(first.s0 - kProbe));
  const bool openHi = !closedHi && Outside(solid, at(last.s1 + kProbe));
  bool fromHigh = openHi;
  if (openLo && openHi) fromHigh = EnterFromHigh(run);
  hole.through = openLo && openHi;
  const gp_Pnt entry = at(fromHigh ? last.s1 : first.s0);
  const gp_Dir into = fromHigh ? g.dir.Reversed() : g.dir;
  hole.entry = {entry.X(), entry.Y(), entry.Z()};
  hole.direction = {into.X(), into.Y(), into.Z()};

  // Sections from the entry; a cone closing to a point at the far end is the drill point.
  std::vector<Stretch> order = run.stretches;
  if (fromHigh) {
    std::reverse(order.begin(), order.end());
    for (Stretch& st : order) {
      std::swap(st.s0, st.s1);
      std::swap(st.r0, st.r1);
    }
  }
  bool partial = false;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Stretch& st = order[i];
    if (st.angle < 2 * std::numbers::pi - 1e-6) partial = true;
    const double length = std::abs(st.s1 - st.s0);
    const bool cone = std::abs(st.r0 - st.r1) > kSameRadius;
    if (cone && i + 1 == order.size() && st.r1 <= kSameRadius && !hole.through) {
      hole.pointAngle = 2 * std::atan2(st.r0, length) * 180 / std::numbers::pi;
      continue;
    }
    HoleSection sec{2 * st.r0, length, 2 * st.r1};
    if (!hole.sections.empty() && !cone && !hole.sections.back().IsCone() &&
        std::abs(hole.sections.back().diameter - sec.diameter) <= 2 * kSameRadius) {
      hole.sections.back().length += length;
      continue;
    }
    hole.sections.push_back(sec);
  }
  int cylinders = 0;
  bool cones = false;
  for (const HoleSection& sec : hole.sections) {
    if (sec.IsCone())
      cones = true;
    else
      ++cylinders;
  }
  if (!run.readable || partial || (!openLo && !openHi) || hole.sections.empty())
    hole.kind = HoleKind::Other;
  else if (cylinders > 1 || cones)
    hole.kind = HoleKind::Stepped;
  else
    hole.kind = hole.through ? HoleKind::Through : HoleKind::Blind;
  if (hole.sections.empty()) hole.sections.push_back({2 * first.r0, 0, 2 * first.r0});
  return hole;
}

}  // namespace

bool HoleSection::IsCone() const {
  return std::abs(diameter - endDiameter) > 2 * kSameRadius;
}

double Hole::Depth() const {
  double d = 0;
  for (const HoleSection& s : sections) d += s.length;
  return d;
}

double Hole::LargestDiameter() const {
  double d = 0;
  for (const HoleSection& s : sections) d = std::max({d, s.diameter, s.endDiameter});
  return d;
}

const char* KindName(HoleKind kind) {
  switch (kind) {
    case HoleKind::Through:
      return "through";
    case HoleKind::Blind:
      return "blind";
    case HoleKind::Stepped:
      return "stepped";
    case HoleKind::Other:
      return "other";
  }
  return "other";
}

std::vector<Hole> FindHoles(const TopoDS_Shape& solid) {
  std::vector<AxisGroup> groups;
  for (TopExp_Explorer ex(solid, TopAbs_FACE); ex.More(); ex.Next())
    AddFace(groups, TopoDS::Face(ex.Current()));
  std::vector<Hole> holes;
  for (const AxisGroup& g : groups)
    for (const Run& run : Runs(Joined(g.stretches))) holes.push_back(HoleOf(solid, g, run));
  return holes;
}

bool FindRoundAxis(const TopoDS_Shape& part, RoundAxis& axis) {
  double best = 0;
  gp_Ax1 found;
  for (TopExp_Explorer ex(part, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Face& face = TopoDS::Face(ex.Current());
    BRepAdaptor_Surface surface(face);
    if (surface.GetType() != GeomAbs_Cylinder) continue;
    const gp_Cylinder c = surface.Cylinder();
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    if (Concave(face, c.Axis(), (u0 + u1) / 2, (v0 + v1) / 2)) continue;
    if (c.Radius() > best) best = c.Radius(), found = c.Axis();
  }
  if (best <= 0) return false;
  const gp_Pnt p = Mm(found.Location());
  const gp_Dir d = Canonical(found.Direction());
  const auto [x0, y0, z0, x1, y1, z1] = shapes::BoundingBox(part);
  // The extent along the axis, from the corners of the box: exact for a part along a frame axis.
  double lo = 1e300, hi = -1e300;
  for (double x : {x0, x1})
    for (double y : {y0, y1})
      for (double z : {z0, z1}) {
        const double s = gp_Vec(p, Mm(gp_Pnt(x, y, z))).Dot(gp_Vec(d));
        lo = std::min(lo, s), hi = std::max(hi, s);
      }
  axis.point = {p.X(), p.Y(), p.Z()};
  axis.direction = {d.X(), d.Y(), d.Z()};
  axis.from = lo, axis.to = hi;
  return true;
}

}  // namespace korvex::drawings
