// Overlapping pairs by a sweep over boxes, then a common boolean per candidate pair.
#include "korvex/modeller/overlaps.h"

#include <algorithm>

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

}  // namespace

std::vector<Overlap> FindOverlaps(const Document& doc, double minVolumeMm3) {
  struct Item {
    SolidPtr solid;
    std::array<double, 6> box;
  };
  std::vector<Item> items;
  for (const SolidPtr& s : doc.Solids()) items.push_back({s, shapes::BoundingBox(s->shape)});
  std::sort(items.begin(), items.end(),
            [](const Item& a, const Item& b) { return a.box[0] < b.box[0]; });
  std::vector<Overlap> out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (std::size_t j = i + 1; j < items.size() && items[j].box[0] < items[i].box[3] - kBoxGap;
         ++j) {
      const auto& a = items[i].box;
      const auto& b = items[j].box;
      bool apart = false;
      for (int k = 1; k < 3; ++k) apart |= b[k] >= a[k + 3] - kBoxGap || a[k] >= b[k + 3] - kBoxGap;
      if (apart) continue;
      const double volume =
          shapes::CommonVolume(items[i].solid->shape, items[j].solid->shape) * 1e9;
      if (volume <= minVolumeMm3) continue;
      Overlap o{items[i].solid, items[j].solid, volume, false};
      if (o.first->tag > o.second->tag) std::swap(o.first, o.second);
      o.screwThread = IsScrewThread(*o.first, *o.second);
      out.push_back(std::move(o));
    }
  }
  std::sort(out.begin(), out.end(), [](const Overlap& a, const Overlap& b) {
    return std::pair(a.first->tag, a.second->tag) < std::pair(b.first->tag, b.second->tag);
  });
  return out;
}

}  // namespace korvex
