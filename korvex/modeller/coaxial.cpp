// The largest radius of the pieces along their common axis, as a closed profile in the plane of
// the axis and the first piece's reference direction, turned once round the axis.
#include "korvex/modeller/coaxial.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>

namespace korvex::coaxial {
namespace {

// Positions and radii closer than this (model units) are the same: what rounding leaves of two
// pieces made to touch.
constexpr double kSame = 1e-10;
// Features this small would be lost to the kernel's own tolerance: such a union goes to the
// boolean, which sees them the same way the kernel always does.
constexpr double kTiny = 1e-6;
// Directions this close to parallel (sine of the angle) are one axis.
constexpr double kParallel = 1e-12;

// One piece as an interval along the axis: positions lo < hi, radii there, and the centres of
// its end faces as the piece made them.
struct Span {
  double lo = 0, hi = 0;
  double rLo = 0, rHi = 0;
  gp_Pnt pLo, pHi;
  int iLo = 0, iHi = 0;  // indices of lo and hi among the breakpoints
};

struct Breakpoint {
  double s = 0;
  gp_Pnt point;  // on the axis
};

// A stretch of the profile between two positions, taken from one span's side.
struct Segment {
  int span = 0;
  double s0 = 0, r0 = 0, s1 = 0, r1 = 0;
  gp_Pnt p0, p1;  // the axis points at s0 and s1
};

double RadiusAt(const Span& sp, int index, double s) {
  if (index == sp.iLo) return sp.rLo;
  if (index == sp.iHi) return sp.rHi;
  return sp.rLo + (sp.rHi - sp.rLo) * (s - sp.lo) / (sp.hi - sp.lo);
}

// The upper envelope of the active spans over one interval between breakpoints.
bool Envelope(const std::vector<Span>& spans, const std::vector<int>& active, const Breakpoint& a,
              int ia, const Breakpoint& b, int ib, const gp_Pnt& origin, const gp_Dir& axis,
              std::vector<Segment>& out) {
  std::vector<double> r0, r1;
  for (int i : active) {
    r0.push_back(RadiusAt(spans[i], ia, a.s));
    r1.push_back(RadiusAt(spans[i], ib, b.s));
  }
  // Start with the largest radius at a (ties: the one that grows more), then step to where another
  // line overtakes the current one, until b.
  auto better = [&](std::size_t x, std::size_t y) {
    return r0[x] > r0[y] + kSame || (std::abs(r0[x] - r0[y]) <= kSame && r1[x] > r1[y]);
  };
  std::size_t cur = 0;
  for (std::size_t k = 1; k < active.size(); ++k)
    if (better(k, cur)) cur = k;
  double t = 0;  // 0 at a, 1 at b
  double s = a.s, r = r0[cur];
  gp_Pnt p = a.point;
  for (std::size_t guard = 0; guard <= active.size(); ++guard) {
    // The earliest later crossing where another line ends above the current one.
    double tNext = 1;
    std::size_t next = cur;
    for (std::size_t k = 0; k < active.size(); ++k) {
      if (k == cur || r1[k] <= r1[cur] + kSame) continue;
      const double d0 = r0[cur] - r0[k], d1 = r1[k] - r1[cur];
      const double tk = d0 / (d0 + d1);
      if (tk > t && tk < tNext) {
        tNext = tk;
        next = k;
      }
    }
    if (next == cur) {
      out.push_back({active[cur], s, r, b.s, r1[cur], p, b.point});
      return true;
    }
    const double sx = a.s + tNext * (b.s - a.s);
    const double rx = r0[cur] + tNext * (r1[cur] - r0[cur]);
    // Crossings at the ends are rounding; one so near an end would be a sliver.
    if ((sx - a.s) < kTiny || (b.s - sx) < kTiny) return false;
    const gp_Pnt px = origin.Translated(gp_Vec(axis) * sx);
    out.push_back({active[cur], s, r, sx, rx, p, px});
    cur = next, t = tNext, s = sx, r = rx, p = px;
  }
  return false;
}

}  // namespace

std::optional<TopoDS_Shape> Unite(const std::vector<Piece>& pieces) {
  if (pieces.size() < 2) return std::nullopt;
  const Piece& first = pieces.front();
  const gp_Pnt origin = first.start;
  const gp_Dir axis = first.axis;
  const gp_Dir x = gp_Ax2(origin, axis, first.reference).XDirection();

  std::vector<Span> spans;
  std::vector<Breakpoint> points;
  for (const Piece& p : pieces) {
    if (!(p.height > 0) || p.startRadius < 0 || p.endRadius < 0 ||
        (p.startRadius <= kSame && p.endRadius <= kSame))
      return std::nullopt;
    const gp_Vec along(p.axis);
    if (gp_Vec(axis).Crossed(along).Magnitude() > kParallel) return std::nullopt;
    const gp_Vec offset(origin, p.start);
    if (offset.Crossed(gp_Vec(axis)).Magnitude() > kSame) return std::nullopt;
    const bool forward = along.Dot(gp_Vec(axis)) > 0;
    const double s0 = offset.Dot(gp_Vec(axis));
    const double s1 = forward ? s0 + p.height : s0 - p.height;
    // The end face's centre as the primitive places it.
    const gp_Pnt end = p.start.Translated(along * p.height);
    Span sp;
    if (forward)
      sp = {s0, s1, p.startRadius, p.endRadius, p.start, end};
    else
      sp = {s1, s0, p.endRadius, p.startRadius, end, p.start};
    spans.push_back(sp);
    points.push_back({sp.lo, sp.pLo});
    points.push_back({sp.hi, sp.pHi});
  }

  // The breakpoints along the axis; ends that rounding keeps apart are one.
  std::stable_sort(points.begin(), points.end(),
                   [](const Breakpoint& a, const Breakpoint& b) { return a.s < b.s; });
  std::vector<Breakpoint> breaks;
  for (const Breakpoint& b : points) {
    if (!breaks.empty() && b.s - breaks.back().s <= kSame) continue;
    if (!breaks.empty() && b.s - breaks.back().s < kTiny) return std::nullopt;
    breaks.push_back(b);
  }
  auto indexOf = [&](double s) {
    for (std::size_t i = 0; i < breaks.size(); ++i)
      if (std::abs(breaks[i].s - s) <= kSame) return static_cast<int>(i);
    return -1;
  };
  for (Span& sp : spans) {
    sp.iLo = indexOf(sp.lo);
    sp.iHi = indexOf(sp.hi);
  }

  std::vector<Segment> segments;
  for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
    std::vector<int> active;
    for (std::size_t i = 0; i < spans.size(); ++i)
      if (spans[i].iLo <= static_cast<int>(k) && spans[i].iHi >= static_cast<int>(k) + 1)
        active.push_back(static_cast<int>(i));
    if (active.empty()) return std::nullopt;  // the pieces do not touch: two solids
    if (!Envelope(spans, active, breaks[k], static_cast<int>(k), breaks[k + 1],
                  static_cast<int>(k) + 1, origin, axis, segments))
      return std::nullopt;
  }

  // One stretch per span side: a span that stays largest over several intervals is one edge.
  std::vector<Segment> merged;
  for (const Segment& seg : segments) {
    if (!merged.empty() && merged.back().span == seg.span &&
        std::abs(merged.back().r1 - seg.r0) <= kSame) {
      merged.back().s1 = seg.s1, merged.back().r1 = seg.r1, merged.back().p1 = seg.p1;
      continue;
    }
    merged.push_back(seg);
  }

  // The closed profile: up from the axis, along the largest radius, down to the axis and back.
  std::vector<gp_Pnt> profile;
  auto at = [&](const gp_Pnt& onAxis, double r) { return onAxis.Translated(gp_Vec(x) * r); };
  profile.push_back(merged.front().p0);
  for (std::size_t i = 0; i < merged.size(); ++i) {
    const Segment& seg = merged[i];
    const bool last = i + 1 == merged.size();
    if (i == 0 ? seg.r0 > kSame : std::abs(merged[i - 1].r1 - seg.r0) > kSame) {
      if (seg.r0 <= kSame) return std::nullopt;  // a point on the axis inside the union
      profile.push_back(at(seg.p0, seg.r0));
    }
    if (!last && seg.r1 <= kSame) return std::nullopt;  // the union would meet itself there
    if (seg.r1 > kSame) profile.push_back(at(seg.p1, seg.r1));
  }
  profile.push_back(merged.back().p1);
  for (std::size_t i = 1; i < profile.size(); ++i)
    if (profile[i].Distance(profile[i - 1]) < kTiny) return std::nullopt;

  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : profile) polygon.Add(p);
  polygon.Close();
  if (!polygon.IsDone()) return std::nullopt;
  BRepBuilderAPI_MakeFace face(polygon.Wire(), true);
  if (!face.IsDone()) return std::nullopt;
  BRepPrimAPI_MakeRevol revol(face.Face(), gp_Ax1(origin, axis), 2 * M_PI);
  if (!revol.IsDone()) return std::nullopt;
  return revol.Shape();
}

}  // namespace korvex::coaxial
