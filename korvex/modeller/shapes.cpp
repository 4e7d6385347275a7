// Primitives, booleans, moves and measures on OCCT B-rep solids.
#include "korvex/modeller/shapes.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

#include <cmath>

#include "korvex/modeller/model_error.h"
#include "korvex/modeller/model_extent.h"

namespace korvex::shapes {
namespace {

void CheckLength(double v, const char* what) {
  CheckModelLength(v, what);
}

// The frame of a primitive: location, main (Z) direction and reference (X) direction, which must
// not be parallel.
gp_Ax2 Frame(const gp_Pnt& origin, const gp_Vec& main, const gp_Vec& reference) {
  CheckModelPoint(origin, "the origin");
  const gp_Vec n = CheckedDirection(main);
  const gp_Vec x = CheckedDirection(reference);
  // The cross product of two unit vectors has the sine of their angle as its length, so the test
  // does not depend on how long the given vectors are. Opposite directions are refused too.
  if (n.Normalized().Crossed(x.Normalized()).Magnitude() < 1e-9)
    throw ModelError(kStatusBadDirection, "the two directions are parallel");
  // gp_Ax2 keeps n exactly and turns x into the plane square to it, so the reference need only be
  // roughly perpendicular.
  return gp_Ax2(origin, gp_Dir(n), gp_Dir(x));
}

// Booleans give compounds even for one solid; keep the solids only, one bare solid where there is
// one, and refuse an empty result.
TopoDS_Shape SolidsOf(const TopoDS_Shape& result) {
  std::vector<TopoDS_Shape> solids;
  for (TopExp_Explorer e(result, TopAbs_SOLID); e.More(); e.Next()) solids.push_back(e.Current());
  if (solids.empty()) throw ModelError(kStatusKernelFailed, "the boolean left no solid");
  // A cut that splits its target leaves several solids, which go back as one compound; callers
  // cannot count on the result being of type TopAbs_SOLID.
  if (solids.size() == 1) return solids.front();
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (const auto& s : solids) builder.Add(compound, s);
  return compound;
}

TopTools_ListOfShape ListOf(std::vector<TopoDS_Shape>::const_iterator first,
                            std::vector<TopoDS_Shape>::const_iterator last) {
  TopTools_ListOfShape list;
  for (; first != last; ++first) list.Append(*first);
  return list;
}

// Shared by Fuse and Cut, which must set arguments and tools first, as Build reads them.
template <class Op>
TopoDS_Shape RunBoolean(Op& op) {
  // Copies share their geometry with the original: a boolean must not touch its inputs.
  op.SetNonDestructive(true);
  op.SetRunParallel(false);
  op.Build();
  if (!op.IsDone() || op.HasErrors())
    throw ModelError(kStatusKernelFailed, "the kernel reported the boolean as failed");
  return SolidsOf(op.Shape());
}

}  // namespace

// Returns the vector at its own length, not normalised. Anything shorter than
// Precision::Confusion() (1e-7) counts as zero, and NaN needs the explicit tests because it would
// pass the magnitude comparison.
gp_Vec CheckedDirection(const gp_Vec& v) {
  if (!std::isfinite(v.X()) || !std::isfinite(v.Y()) || !std::isfinite(v.Z()) ||
      v.Magnitude() < Precision::Confusion())
    throw ModelError(kStatusBadDirection, "a direction is zero or not finite");
  return v;
}

TopoDS_Shape MakeBox(double dx, double dy, double dz, const gp_Pnt& origin, const gp_Vec& first,
                     const gp_Vec& second) {
  CheckLength(dx, "dx");
  CheckLength(dy, "dy");
  CheckLength(dz, "dz");
  gp_Ax2 frame = Frame(origin, second, first);
  // The box primitive grows from a corner, while `origin` is the centre of the start face, so the
  // frame moves back by half of dx and dy but not along dz. With dx 4 and dy 2 in the standard
  // frame at the origin, the corner lands at (-2, -1, 0). The shift uses the frame's own axes
  // because `first` may be neither square to `second` nor of unit length.
  const gp_Vec shift =
      gp_Vec(frame.XDirection()) * (-dx / 2) + gp_Vec(frame.YDirection()) * (-dy / 2);
  frame.Translate(shift);
  return BRepPrimAPI_MakeBox(frame, dx, dy, dz).Solid();
}

TopoDS_Shape MakeCylinder(double radius, double height, const gp_Pnt& base, const gp_Vec& reference,
                          const gp_Vec& axis) {
  CheckLength(radius, "radius");
  CheckLength(height, "height");
  return BRepPrimAPI_MakeCylinder(Frame(base, axis, reference), radius, height).Solid();
}

TopoDS_Shape MakeCone(double startRadius, double height, double angle, const gp_Pnt& start,
                      const gp_Vec& reference, const gp_Vec& axis) {
  CheckLength(height, "height");
  // CheckLength would refuse zero, which is valid here: the cone then starts at its point.
  if (!std::isfinite(startRadius) || startRadius < 0 || startRadius > 2 * kModelExtent)
    throw ModelError(kStatusBadSize,
                     "the start radius must be finite, not negative and within "
                     "the model extent");
  if (!std::isfinite(angle) || std::abs(angle) >= M_PI / 2)
    throw ModelError(kStatusBadSize, "the cone angle must lie strictly between -90 and 90 degrees");
  const gp_Ax2 frame = Frame(start, axis, reference);
  const double endRadius = ConeEndRadius(startRadius, height, angle);
  // A radius of 0.01 with height 0.02 at -45 degrees would end at -0.01 and is refused; with
  // height 0.01 it ends at a point and is made.
  if (endRadius < 0) throw ModelError(kStatusBadSize, "the cone closes before its height");
  // Exact comparison works because ConeEndRadius hands back startRadius itself when the two are
  // nearly equal. The cone primitive does not accept equal radii, hence the cylinder.
  if (endRadius == startRadius) {
    // Zero passed the earlier test, but a cylinder needs a real radius.
    CheckLength(startRadius, "radius");
    return BRepPrimAPI_MakeCylinder(frame, startRadius, height).Solid();
  }
  return BRepPrimAPI_MakeCone(frame, startRadius, endRadius, height).Solid();
}

// Both snaps use 1e-7: height 0.01 with an angle of 5e-6 radians grows the radius by only 5e-8, so
// the start radius is returned unchanged.
double ConeEndRadius(double startRadius, double height, double angle) {
  double endRadius = startRadius + height * std::tan(angle);
  if (std::abs(endRadius) < Precision::Confusion()) endRadius = 0;  // rounding gives +-1e-15
  if (std::abs(endRadius - startRadius) < Precision::Confusion()) return startRadius;
  return endRadius;
}

TopoDS_Shape Fuse(const std::vector<TopoDS_Shape>& shapes) {
  if (shapes.empty()) throw ModelError(kStatusBadList, "nothing to unite");
  // A single shape comes back as it is, without a boolean, which would need at least one tool.
  if (shapes.size() == 1) return shapes.front();
  BRepAlgoAPI_Fuse op;
  op.SetArguments(ListOf(shapes.begin(), shapes.begin() + 1));
  op.SetTools(ListOf(shapes.begin() + 1, shapes.end()));
  return RunBoolean(op);
}

// All tools are taken away in one boolean. If they swallow the whole target, SolidsOf throws
// rather than returning an empty shape.
TopoDS_Shape Cut(const TopoDS_Shape& target, const std::vector<TopoDS_Shape>& tools) {
  if (tools.empty()) throw ModelError(kStatusBadList, "no tools to subtract");
  BRepAlgoAPI_Cut op;
  TopTools_ListOfShape args;
  args.Append(target);
  op.SetArguments(args);
  op.SetTools(ListOf(tools.begin(), tools.end()));
  return RunBoolean(op);
}

// Does not use RunBoolean, whose SolidsOf throws when no solid is left; here that is an ordinary
// answer of 0. FindOverlaps calls this from parallel work in which one solid may belong to several
// pairs, so the inputs must stay unmodified.
double CommonVolume(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  BRepAlgoAPI_Common op;
  TopTools_ListOfShape args, tools;
  args.Append(a);
  tools.Append(b);
  op.SetArguments(args);
  op.SetTools(tools);
  op.SetNonDestructive(true);
  op.Build();
  if (!op.IsDone() || op.HasErrors())
    throw ModelError(kStatusKernelFailed, "the kernel could not intersect two solids");
  double volume = 0;
  for (TopExp_Explorer e(op.Shape(), TopAbs_SOLID); e.More(); e.Next())
    volume += Volume(e.Current());
  return volume;
}

// Only the location changes, composed with the one the shape already has; the geometry stays
// shared with the original.
TopoDS_Shape Moved(const TopoDS_Shape& shape, const gp_Trsf& move) {
  return shape.Moved(TopLoc_Location(move));
}

double Volume(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  // With no density given, the mass is the volume in cubic model units.
  return props.Mass();
}

std::array<double, 6> BoundingBox(const TopoDS_Shape& shape) {
  Bnd_Box box;
  // The two false flags leave out triangulation and shape tolerances, so the box follows the
  // geometry itself.
  BRepBndLib::AddOptimal(shape, box, false, false);
  // Bnd_Box::Get throws on a void box, so a shape without geometry gives zeros instead.
  if (box.IsVoid()) return {0, 0, 0, 0, 0, 0};
  std::array<double, 6> b{};
  box.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
  return b;
}

}  // namespace korvex::shapes
