// Waiting cuts made all at once, and one by one where the kernel refuses them together.
#include "korvex/host/solid_shape.h"

#include <Standard_Failure.hxx>

#include "korvex/modeller/model_error.h"
#include "korvex/modeller/shapes.h"

namespace korvex {

SolidShape& SolidShape::operator=(TopoDS_Shape shape) {
  shape_ = std::move(shape);
  waiting_.clear();
  floorKnown_ = false;
  return *this;
}

void SolidShape::AddWaiting(std::vector<WaitingCut> cuts) {
  for (auto& c : cuts) waiting_.push_back(std::move(c));
}

const TopoDS_Shape& SolidShape::Get() const {
  if (waiting_.empty()) return shape_;
  std::vector<TopoDS_Shape> tools;
  tools.reserve(waiting_.size());
  for (const WaitingCut& c : waiting_) tools.push_back(c.tool);
  TopoDS_Shape cut;
  try {
    cut = shapes::Cut(shape_, tools);
  } catch (const ModelError&) {
    cut = TopoDS_Shape();
  } catch (const Standard_Failure&) {
    cut = TopoDS_Shape();
  }
  // Together they failed: one at a time, as they were asked for.
  if (cut.IsNull()) {
    cut = shape_;
    try {
      for (const TopoDS_Shape& tool : tools) cut = shapes::Cut(cut, {tool});
    } catch (const Standard_Failure& e) {
      // Readers of a shape expect the host's own error, never the kernel's.
      throw ModelError(kStatusKernelFailed,
                       std::string("a waiting cut failed: ") + e.GetMessageString());
    }
  }
  shape_ = std::move(cut);
  waiting_.clear();
  return shape_;
}

}  // namespace korvex
