// Overlapping pairs by a sweep over boxes, then a common boolean per candidate pair. The sweep
// runs along the axis the solids spread most on, so that moulds in a row, a column or a stack
// each meet only their near neighbours; a pair whose boxes share no more than the smallest volume
// reported cannot share more either, and is never intersected. The booleans, the bulk of the
// work, only read the solids and run side by side.
#include "korvex/modeller/overlaps.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "korvex/host/parallel.h"
#include "korvex/modeller/shapes.h"

namespace korvex {
namespace {

bool CodeStarts(const SolidEntity& s, std::string_view prefix) {
  const std::string* code = s.Code();
  return code && code->rfind(prefix, 0) == 0;
}

bool IsScrewThread(const SolidEntity& a, const SolidEntity& b) {
  return (CodeStarts(a, "Z31") && CodeStarts(b, "K")) ||
         (CodeStarts(b, "Z31") && CodeStarts(a, "K"));
}

// Boxes touching within this (model units) cannot share a cubic millimetre.
constexpr double kBoxGap = 1e-7;
constexpr double kMm3PerModelUnit3 = 1e9;

using Box = std::array<double, 6>;  // xmin, ymin, zmin, xmax, ymax, zmax

// The axis along which the boxes' centres lie furthest apart.
int SweepAxis(const std::vector<Box>& boxes) {
  int best = 0;
  double bestSpread = -1;
  for (int k = 0; k < 3; ++k) {
    double low = 0, high = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const double centre = (boxes[i][k] + boxes[i][k + 3]) / 2;
      low = i == 0 ? centre : std::min(low, centre);
      high = i == 0 ? centre : std::max(high, centre);
    }
    if (high - low > bestSpread) best = k, bestSpread = high - low;
  }
  return best;
}

// The volume (model units) the two boxes share, 0 when they are kBoxGap or less apart on an axis.
double SharedBoxVolume(const Box& a, const Box& b) {
  double volume = 1;
  for (int k = 0; k < 3; ++k) {
    const double extent = std::min(a[k + 3], b[k + 3]) - std::max(a[k], b[k]);
    if (extent <= kBoxGap) return 0;
    volume *= extent;
  }
  return volume;
}

}  // namespace

std::vector<Overlap> FindOverlaps(const Document& doc, double minVolumeMm3) {
  // The cuts still waiting are made first, side by side: reading a shape would make them one at
  // a time, and never from several threads.
  doc.FinishPendingWork();
  std::vector<SolidPtr> solids = doc.Solids();
  std::vector<TopoDS_Shape> shapes;
  std::vector<Box> boxes;
  for (const SolidPtr& s : solids) {
    shapes.push_back(s->shape.Get());
    boxes.push_back(shapes::BoundingBox(shapes.back()));
  }
  const int axis = SweepAxis(boxes);
  std::vector<std::size_t> order(solids.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return boxes[a][axis] < boxes[b][axis]; });

  std::vector<std::pair<std::size_t, std::size_t>> candidates;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Box& a = boxes[order[i]];
    for (std::size_t j = i + 1; j < order.size() && boxes[order[j]][axis] < a[axis + 3] - kBoxGap;
         ++j) {
      if (SharedBoxVolume(a, boxes[order[j]]) * kMm3PerModelUnit3 > minVolumeMm3)
        candidates.emplace_back(order[i], order[j]);
    }
  }

  std::vector<double> volumes(candidates.size());
  ParallelFor(candidates.size(), [&](std::size_t c) {
    volumes[c] = shapes::CommonVolume(shapes[candidates[c].first], shapes[candidates[c].second]) *
                 kMm3PerModelUnit3;
  });

  std::vector<Overlap> out;
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    if (volumes[c] <= minVolumeMm3) continue;
    Overlap o{solids[candidates[c].first], solids[candidates[c].second], volumes[c], false};
    if (o.first->tag > o.second->tag) std::swap(o.first, o.second);
    o.screwThread = IsScrewThread(*o.first, *o.second);
    out.push_back(std::move(o));
  }
  std::sort(out.begin(), out.end(), [](const Overlap& a, const Overlap& b) {
    return std::pair(a.first->tag, a.second->tag) < std::pair(b.first->tag, b.second->tag);
  });
  return out;
}

}  // namespace korvex
