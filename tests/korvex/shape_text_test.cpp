// The bounded shape reader: every kind of geometry OCCT writes passes the walk and reads back as
// the same solid; hostile texts (huge counts, deep wrapping, a vertex or an empty compound where
// a solid belongs) are refused before or after OCCT reads them, never spin or eat memory.
#include "korvex/io/shape_text.h"

#include <gtest/gtest.h>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS_Compound.hxx>

#include <sstream>
#include <stdexcept>

namespace korvex {
namespace {

// Writes solids as OCCT text and feeds them to CheckShapeTextCounts and ReadSolidText. One test
// sends valid shapes through both and compares volumes before and after; the other mostly takes
// the text of a plain box, spoils one spot, and expects a std::runtime_error whose message names
// that spot. Text and Volume serve as the writer and the measure.
std::string Text(const TopoDS_Shape& shape, bool withMesh = false) {
  std::ostringstream out;
  // The flag goes in twice because OCCT asks separately for triangles and for their normals.
  BRepTools::Write(shape, out, withMesh, withMesh, TopTools_FormatVersion_CURRENT);
  return out.str();
}

double Volume(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  // No density is set, so OCCT takes 1 and the mass equals the volume.
  return props.Mass();
}

// A B-spline outline extruded and revolved: B-spline curves, extrusion and revolution surfaces.
TopoDS_Face BSplineOutline() {
  // OCCT arrays carry their own bounds, here 1 to 5. The points zigzag between y 0.014 (odd i) and
  // 0.010 (even i), which keeps the outline clear of the X axis it is revolved about below.
  TColgp_Array1OfPnt points(1, 5);
  for (int i = 1; i <= 5; ++i) points.SetValue(i, gp_Pnt(0.01 * i, 0.004 * (i % 2) + 0.01, 0));
  Handle(Geom_BSplineCurve) curve = GeomAPI_PointsToBSpline(points).Curve();
  // The second edge runs straight from the last point back to the first; without it the wire would
  // be open and could not bound a face.
  BRepBuilderAPI_MakeWire wire(BRepBuilderAPI_MakeEdge(curve).Edge(),
                               BRepBuilderAPI_MakeEdge(points(5), points(1)).Edge());
  return BRepBuilderAPI_MakeFace(wire.Wire(), true).Face();
}

TEST(ShapeText, EveryKindOfSolidPassesAndReadsBackTheSame) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(0.1, 0.2, 0.03).Shape();
  TopoDS_Compound two;
  BRep_Builder builder;
  builder.MakeCompound(two);
  builder.Add(two, box);
  // The sphere reaches from x 0.95 to 1.05 and the box ends at x 0.1, so the two solids stay apart
  // and their volumes simply add up.
  builder.Add(two, BRepPrimAPI_MakeSphere(gp_Pnt(1, 0, 0), 0.05).Shape());
  gp_Trsf move;
  // Moved leaves the box's geometry alone and attaches this rotation as a location, so the rotated
  // case makes the text carry a location that is not the identity.
  move.SetRotation(gp_Ax1(gp_Pnt(0.1, 0, 0), gp_Dir(1, 1, 0)), 0.3);
  const TopoDS_Shape meshed = BRepPrimAPI_MakeCylinder(0.02, 0.1).Shape();
  // Meshing stores the triangles in the shape itself, hence a cylinder of its own here, apart from
  // the unmeshed one among the cases.
  BRepMesh_IncrementalMesh(meshed, 0.001);

  struct Case {
    const char* what;
    TopoDS_Shape shape;
    bool withMesh = false;
  };
  const Case cases[] = {
      {"box", box},
      {"cylinder", BRepPrimAPI_MakeCylinder(0.02, 0.1).Shape()},
      {"cone", BRepPrimAPI_MakeCone(0.03, 0.01, 0.05).Shape()},
      {"sphere", BRepPrimAPI_MakeSphere(0.05).Shape()},
      {"torus", BRepPrimAPI_MakeTorus(0.1, 0.02).Shape()},
      {"plate with a bore", BRepAlgoAPI_Cut(box, BRepPrimAPI_MakeCylinder(0.01, 0.1).Shape())},
      {"box as B-splines", BRepBuilderAPI_NurbsConvert(box).Shape()},
      {"B-spline outline extruded", BRepPrimAPI_MakePrism(BSplineOutline(), gp_Vec(0, 0, 0.02))},
      {"B-spline outline revolved",
       BRepPrimAPI_MakeRevol(BSplineOutline(), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 1.0)},
      {"two solids", two},
      {"rotated box", box.Moved(TopLoc_Location(move))},
      {"cylinder with its mesh", meshed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = Text(c.shape, c.withMesh);
    // An empty string is the answer for a text with nothing to refuse.
    EXPECT_EQ(CheckShapeTextCounts(text), "");
    const TopoDS_Shape read = ReadSolidText(text);
    // Every volume here is far below 1, so the bound is a flat 1e-9: for the box of 0.1 x 0.2 x
    // 0.03 = 6e-4 that is about two parts in a million.
    EXPECT_NEAR(Volume(read), Volume(c.shape), 1e-9 * std::max(1.0, Volume(c.shape)));
  }
}

TEST(ShapeText, HostileTextsAreRefused) {
  const std::string box = Text(BRepPrimAPI_MakeBox(0.01, 0.01, 0.01).Shape());
  // Changes the first occurrence in a fresh copy of the box text. If `from` is not there, the
  // expectation reports it and std::string::replace then throws on npos, so no case can run on an
  // unspoilt text.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = box;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  TopoDS_Compound empty;
  BRep_Builder().MakeCompound(empty);
  std::string wrapped;
  // Type 8 is a trimmed curve: its two parameters are followed by the curve it trims. Each repeat
  // therefore nests the next one, and a reader that recurses would go 100000 calls deep.
  for (int i = 0; i < 100000; ++i) wrapped += "8 0 1 ";

  struct Case {
    const char* what;
    std::string text;
    const char* says;  // part of the refusal
  };
  // The numbers to replace are those of a box: 12 edge curves, 6 planes, and 34 shapes (8
  // vertices, 12 edges, 6 wires, 6 faces, a shell and a solid). Where a record is put in, the
  // section's count goes up by one with it. The B-spline records are bare headers that declare
  // poles without supplying them.
  const Case cases[] = {
      {"two billion curves", replaced("Curves 12", "Curves 2000000000"), "declares 2000000000"},
      {"a B-spline of 300 million poles",
       replaced("Curves 12\n", "Curves 13\n7 0 0 3 300000000 2\n"), "declares 300000000 poles"},
      {"a B-spline surface of 100000 x 100000 poles",
       replaced("Surfaces 6\n", "Surfaces 7\n9 0 0 0 0 3 3 100000 100000 2 2\n"),
       "100000 x 100000"},
      {"a negative count", replaced("TShapes 34", "TShapes -1"), "declares -1"},
      {"a curve wrapped 100000 times", replaced("Curves 12\n", "Curves 13\n" + wrapped), "wrapped"},
      {"an unknown curve type", replaced("Curves 12\n1 ", "Curves 12\n77 "), "unknown curve type"},
      {"a count that is not a number", replaced("Surfaces 6", "Surfaces six"), "not a whole"},
      {"a section missing", replaced("Surfaces 6", "Faces 6"), "\"Surfaces\" is missing"},
      {"cut short", box.substr(0, box.find("TShapes")), "\"TShapes\" is missing"},
      {"a vertex for a solid", Text(BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 0)).Shape()),
       "no solid"},
      {"an empty compound", Text(empty), "no solid"},
      {"no text", "", "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ReadSolidText(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      // Matching part of the message shows that the intended check refused the text. An exception
      // of another type is not caught here and fails the test.
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace korvex
