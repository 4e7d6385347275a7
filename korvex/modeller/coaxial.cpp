// The largest radius of the pieces along their common axis, as a closed profile in the plane of
// the axis and the first piece's reference direction, turned once round the axis.
#include "korvex/modeller/coaxial.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <Precision.hxx>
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
    // The earliest later crossing where another line ends above the current one; where several
    // cross there together, the one that ends highest goes on, as the others stay below it.
    double tNext = 1;
    std::size_t next = cur;
    const double tSame = kSame / (b.s - a.s);
    for (std::size_t k = 0; k < active.size(); ++k) {
      if (k == cur || r1[k] <= r1[cur] + kSame) continue;
      const double d0 = r0[cur] - r0[k], d1 = r1[k] - r1[cur];
      const double tk = d0 / (d0 + d1);
      const bool together = next != cur && std::abs(tk - tNext) <= tSame;
      if (tk > t && (together ? r1[k] > r1[next] : tk < tNext)) {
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

std::optional<Span> SpanOf(const Piece& p, const gp_Pnt& origin, const gp_Dir& axis) {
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
  if (forward) return Span{s0, s1, p.startRadius, p.endRadius, p.start, end};
  return Span{s1, s0, p.endRadius, p.startRadius, end, p.start};
}

Span ClipLo(Span sp, double s) {
  const double r = sp.rLo + (sp.rHi - sp.rLo) * (s - sp.lo) / (sp.hi - sp.lo);
  sp.pLo = sp.pLo.Translated(gp_Vec(sp.pLo, sp.pHi) * ((s - sp.lo) / (sp.hi - sp.lo)));
  sp.lo = s, sp.rLo = r;
  return sp;
}

Span ClipHi(Span sp, double s) {
  const double r = sp.rLo + (sp.rHi - sp.rLo) * (s - sp.lo) / (sp.hi - sp.lo);
  sp.pHi = sp.pLo.Translated(gp_Vec(sp.pLo, sp.pHi) * ((s - sp.lo) / (sp.hi - sp.lo)));
  sp.hi = s, sp.rHi = r;
  return sp;
}

int IndexOf(const std::vector<Breakpoint>& breaks, double s) {
  for (std::size_t i = 0; i < breaks.size(); ++i)
    if (std::abs(breaks[i].s - s) <= kSame) return static_cast<int>(i);
  return -1;
}

// The radius of a piecewise straight side just after s (`after`) or just before it: at a step the
// side has both.
double SideAt(const std::vector<Segment>& side, double s, bool after) {
  const Segment* at = &side.back();
  for (const Segment& seg : side)
    if (after ? seg.s1 > s + kSame : seg.s1 >= s - kSame) {
      at = &seg;
      break;
    }
  const double t = std::clamp((s - at->s0) / (at->s1 - at->s0), 0.0, 1.0);
  return at->r0 + t * (at->r1 - at->r0);
}

// The outer side stays clear of the inner one everywhere but where both close on the axis at an
// end (a point). Both are straight between their corners, so the corners tell, each seen from
// the side of the stretch it ends.
bool Apart(const std::vector<Segment>& out, const std::vector<Segment>& in) {
  const double sMin = out.front().s0, sMax = out.back().s1;
  auto clear = [&](double s, bool after) {
    const double ro = SideAt(out, s, after), ri = SideAt(in, s, after);
    if (ro - ri > kTiny) return true;
    const bool end = s <= sMin + kSame || s >= sMax - kSame;
    return end && ro <= kSame && ri <= kSame;
  };
  for (const auto* side : {&out, &in})
    for (const Segment& seg : *side)
      if (!clear(seg.s0, true) || !clear(seg.s1, false)) return false;
  return true;
}

// One stretch per span side: a span that stays largest over several intervals is one edge.
std::vector<Segment> Merged(const std::vector<Segment>& segments) {
  std::vector<Segment> merged;
  for (const Segment& seg : segments) {
    if (!merged.empty() && merged.back().span == seg.span &&
        std::abs(merged.back().r1 - seg.r0) <= kSame) {
      merged.back().s1 = seg.s1, merged.back().r1 = seg.r1, merged.back().p1 = seg.p1;
      continue;
    }
    merged.push_back(seg);
  }
  return merged;
}

// The corners of the profile from (axis point, radius) pairs in order: repeats dropped, corners
// in the middle of a run along the axis dropped, and nothing left that the kernel would see as
// one point.
std::optional<std::vector<gp_Pnt>> ProfilePoints(const std::vector<std::pair<gp_Pnt, double>>& ring,
                                                 const gp_Dir& x) {
  std::vector<std::pair<gp_Pnt, double>> kept;
  for (const auto& [p, r] : ring) {
    const gp_Pnt q = p.Translated(gp_Vec(x) * r);
    if (!kept.empty() &&
        kept.back().first.Translated(gp_Vec(x) * kept.back().second).Distance(q) <= kSame)
      continue;
    kept.emplace_back(p, r);
  }
  auto pointOf = [&](std::size_t i) {
    return kept[i].first.Translated(gp_Vec(x) * kept[i].second);
  };
  while (kept.size() > 1 && pointOf(0).Distance(pointOf(kept.size() - 1)) <= kSame) kept.pop_back();
  std::vector<gp_Pnt> profile;
  const std::size_t n = kept.size();
  for (std::size_t i = 0; i < n; ++i) {
    const bool onAxis = kept[i].second <= kSame;
    if (onAxis && kept[(i + n - 1) % n].second <= kSame && kept[(i + 1) % n].second <= kSame)
      continue;
    profile.push_back(pointOf(i));
  }
  if (profile.size() < 3) return std::nullopt;
  for (std::size_t i = 0; i < profile.size(); ++i)
    if (profile[i].Distance(profile[(i + 1) % profile.size()]) < kTiny) return std::nullopt;
  return profile;
}

}  // namespace

std::optional<TopoDS_Shape> Unite(const std::vector<Piece>& pieces) {
  if (pieces.size() < 2) return std::nullopt;
  return Revolve(pieces, {});
}

std::optional<TopoDS_Shape> Revolve(const std::vector<Piece>& added,
                                    const std::vector<Piece>& removed) {
  if (added.empty()) return std::nullopt;
  const Piece& first = added.front();
  const gp_Pnt origin = first.start;
  const gp_Dir axis = first.axis;
  const gp_Dir x = gp_Ax2(origin, axis, first.reference).XDirection();

  std::vector<Span> outer, inner;
  std::vector<Breakpoint> points;
  for (const auto* list : {&added, &removed})
    for (const Piece& p : *list) {
      std::optional<Span> sp = SpanOf(p, origin, axis);
      if (!sp) return std::nullopt;
      (list == &added ? outer : inner).push_back(*sp);
    }
  for (const Span& sp : outer) {
    points.push_back({sp.lo, sp.pLo});
    points.push_back({sp.hi, sp.pHi});
  }
  const double sMin =
      std::min_element(points.begin(), points.end(), [](auto& a, auto& b) { return a.s < b.s; })->s;
  const double sMax =
      std::max_element(points.begin(), points.end(), [](auto& a, auto& b) { return a.s < b.s; })->s;
  // What is taken away beyond the ends takes nothing; a removed piece is cut to the ends.
  std::vector<Span> clipped;
  for (Span sp : inner) {
    if (sp.hi <= sMin + kSame || sp.lo >= sMax - kSame) continue;
    if (sp.lo < sMin - kSame) sp = ClipLo(sp, sMin);
    if (sp.hi > sMax + kSame) sp = ClipHi(sp, sMax);
    points.push_back({sp.lo, sp.pLo});
    points.push_back({sp.hi, sp.pHi});
    clipped.push_back(sp);
  }
  inner = std::move(clipped);

  // The breakpoints along the axis; ends that rounding keeps apart are one. The outer ends come
  // first, so a clipped end takes the outer piece's point.
  std::stable_sort(points.begin(), points.end(),
                   [](const Breakpoint& a, const Breakpoint& b) { return a.s < b.s; });
  std::vector<Breakpoint> breaks;
  for (const Breakpoint& b : points) {
    if (!breaks.empty() && b.s - breaks.back().s <= kSame) continue;
    if (!breaks.empty() && b.s - breaks.back().s < kTiny) return std::nullopt;
    breaks.push_back(b);
  }
  for (auto* list : {&outer, &inner})
    for (Span& sp : *list) {
      sp.iLo = IndexOf(breaks, sp.lo);
      sp.iHi = IndexOf(breaks, sp.hi);
    }

  std::vector<Segment> out, in;
  for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
    const int lo = static_cast<int>(k), hi = lo + 1;
    std::vector<int> activeOut, activeIn;
    for (std::size_t i = 0; i < outer.size(); ++i)
      if (outer[i].iLo <= lo && outer[i].iHi >= hi) activeOut.push_back(static_cast<int>(i));
    for (std::size_t i = 0; i < inner.size(); ++i)
      if (inner[i].iLo <= lo && inner[i].iHi >= hi) activeIn.push_back(static_cast<int>(i));
    if (activeOut.empty()) return std::nullopt;  // the pieces do not touch: two solids
    if (!Envelope(outer, activeOut, breaks[k], lo, breaks[k + 1], hi, origin, axis, out))
      return std::nullopt;
    if (activeIn.empty())
      in.push_back({-1, breaks[k].s, 0, breaks[k + 1].s, 0, breaks[k].point, breaks[k + 1].point});
    else if (!Envelope(inner, activeIn, breaks[k], lo, breaks[k + 1], hi, origin, axis, in))
      return std::nullopt;
  }
  if (!Apart(out, in)) return std::nullopt;

  // The closed profile: from the inner side at the first end out to the outer side, along it,
  // back in at the last end, and along the inner side (the axis where nothing is taken away).
  std::vector<std::pair<gp_Pnt, double>> ring;
  auto emit = [&](const gp_Pnt& onAxis, double r) { ring.emplace_back(onAxis, r); };
  for (const Segment& seg : Merged(out)) {
    emit(seg.p0, seg.r0);
    emit(seg.p1, seg.r1);
  }
  const std::vector<Segment> back = Merged(in);
  for (auto it = back.rbegin(); it != back.rend(); ++it) {
    emit(it->p1, it->r1);
    emit(it->p0, it->r0);
  }
  std::optional<std::vector<gp_Pnt>> profile = ProfilePoints(ring, x);
  if (!profile) return std::nullopt;

  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : *profile) polygon.Add(p);
  polygon.Close();
  if (!polygon.IsDone()) return std::nullopt;
  BRepBuilderAPI_MakeFace face(polygon.Wire(), true);
  if (!face.IsDone()) return std::nullopt;
  BRepPrimAPI_MakeRevol revol(face.Face(), gp_Ax1(origin, axis), 2 * M_PI);
  if (!revol.IsDone()) return std::nullopt;
  return revol.Shape();
}

std::array<double, 6> BoxAround(const std::vector<Piece>& pieces) {
  std::array<double, 6> box{Precision::Infinite(),  Precision::Infinite(),  Precision::Infinite(),
                            -Precision::Infinite(), -Precision::Infinite(), -Precision::Infinite()};
  for (const Piece& p : pieces) {
    const double r = std::max(p.startRadius, p.endRadius);
    for (const gp_Pnt& c : {p.start, p.start.Translated(gp_Vec(p.axis) * p.height)})
      for (int k = 0; k < 3; ++k) {
        box[k] = std::min(box[k], c.Coord(k + 1) - r);
        box[k + 3] = std::max(box[k + 3], c.Coord(k + 1) + r);
      }
  }
  return box;
}

double VolumeAtMost(const std::vector<Piece>& pieces) {
  double v = 0;
  for (const Piece& p : pieces) {
    const double a = p.startRadius, b = p.endRadius;
    v += M_PI * p.height * (a * a + a * b + b * b) / 3;
  }
  return v;
}

}  // namespace korvex::coaxial
