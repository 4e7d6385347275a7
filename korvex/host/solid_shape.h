// The shape of a drawn solid, with the cuts the modeller has put off. A plate gets its holes one
// component at a time, and cutting each hole on its own redoes the whole plate every time; so the
// modeller may leave the tools waiting here and cut them all at once. Reading the shape in any way
// (as a TopoDS_Shape, or through Get) makes the waiting cuts first, so every reader sees the
// finished solid. Only the crossing code looks at the uncut shape, where no waiting tool can
// change what a ray meets.
#pragma once

#include <TopoDS_Shape.hxx>

#include <array>
#include <utility>
#include <vector>

namespace korvex {

class SolidShape {
 public:
  // A tool waiting to be cut, with its box (xmin, ymin, zmin, xmax, ymax, zmax).
  struct WaitingCut {
    TopoDS_Shape tool;
    std::array<double, 6> box;
  };

  SolidShape() = default;
  SolidShape(TopoDS_Shape shape) : shape_(std::move(shape)) {}  // NOLINT: a shape is a shape
  // A new shape: waiting cuts are dropped with the old one.
  SolidShape& operator=(TopoDS_Shape shape);

  // The finished shape. Throws what the kernel throws when a waiting cut fails; the cuts then
  // stay waiting.
  const TopoDS_Shape& Get() const;
  operator const TopoDS_Shape&() const { return Get(); }  // NOLINT: read like the shape it is
  bool IsNull() const { return shape_.IsNull(); }

  // --- for the modeller and the crossings ---------------------------------------------------
  const TopoDS_Shape& Uncut() const { return shape_; }
  const std::vector<WaitingCut>& Waiting() const { return waiting_; }
  void AddWaiting(std::vector<WaitingCut> cuts);
  // A volume the solid has at least (model units cubed): that of the shape the cuts started from
  // less every tool's since. At or below zero, a cut might leave nothing. `volume` gives the
  // current shape's volume; it is asked once, when the floor is not known yet.
  template <class F>
  double VolumeFloor(F&& volume) const {
    if (!floorKnown_) {
      floor_ = volume();
      floorKnown_ = true;
    }
    return floor_;
  }
  void LowerFloor(double toolVolume) { floor_ -= toolVolume; }

 private:
  mutable TopoDS_Shape shape_;
  mutable std::vector<WaitingCut> waiting_;
  mutable double floor_ = 0;
  mutable bool floorKnown_ = false;
};

}  // namespace korvex
