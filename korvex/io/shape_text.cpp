// The walk follows the layout OCCT's BRep text writer uses (sections Locations to TShapes, the
// geometry records of GeomTools and the meshes of Poly): it skips each record by its declared
// sizes, so a count larger than what is left, an unknown record type or a nesting deeper than any
// real shape is found before anything is allocated for it.
#include "korvex/io/shape_text.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Iterator.hxx>

#include <charconv>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace korvex {
namespace {

// Trimmed and offset curves and surfaces wrap another; real shapes wrap a few levels at most,
// and OCCT's reader recurses once per level.
constexpr int kMaxWrapping = 16;
// The largest degree OCCT's B-splines and Bezier curves support.
constexpr std::int64_t kMaxDegree = 25;

class Walk {
 public:
  explicit Walk(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && IsSpace(text[i])) ++i;
      const std::size_t start = i;
      while (i < text.size() && !IsSpace(text[i])) ++i;
      if (i > start) tokens_.push_back(text.substr(start, i - start));
    }
  }

  void Check() {
    // The header line ("CASCADE Topology V3, ...") tells the mesh layout.
    while (pos_ < tokens_.size() && tokens_[pos_] != "Locations") {
      if (tokens_[pos_] == "V1," || tokens_[pos_] == "V2,") version_ = 2;
      ++pos_;
    }
    Section("Locations", [this] { Location(); });
    Section("Curve2ds", [this] { Curve(2); });
    Section("Curves", [this] { Curve(3); });
    Section("Polygon3D", [this] { Polygon3D(); });
    Section("PolygonOnTriangulations", [this] { PolygonOnTriangulation(); });
    Section("Surfaces", [this] { Surface(); });
    Section("Triangulations", [this] { Triangulation(); });
    Keyword("TShapes");
    // Each shape takes several numbers; its records grow maps as they are read, not before.
    Count("shapes");
  }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error(what + " (at number " + std::to_string(pos_ + 1) + " of " +
                             std::to_string(tokens_.size()) + ")");
  }
  std::size_t Left() const { return tokens_.size() - pos_; }

  void Keyword(std::string_view word) {
    if (pos_ >= tokens_.size() || tokens_[pos_] != word)
      Fail("the section \"" + std::string(word) + "\" is missing");
    ++pos_;
  }

  std::int64_t Int(const char* what) {
    if (pos_ >= tokens_.size()) Fail(std::string("the text ends before ") + what);
    const std::string_view t = tokens_[pos_];
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size())
      Fail(std::string(what) + " is \"" + std::string(t) + "\", not a whole number");
    ++pos_;
    return value;
  }

  // A declared number of things of `size` numbers each, that must be there.
  std::int64_t Count(const char* what, std::int64_t size = 1) {
    const std::int64_t n = Int(what);
    if (n < 0 || n > static_cast<std::int64_t>(Left()) / size)
      Fail(std::string("declares ") + std::to_string(n) + " " + what + " but only " +
           std::to_string(Left()) + " numbers follow");
    return n;
  }

  void Skip(std::int64_t n) {
    if (n < 0 || static_cast<std::uint64_t>(n) > Left()) Fail("a record ends past the text");
    pos_ += static_cast<std::size_t>(n);
  }

  template <class Record>
  void Section(std::string_view word, Record record) {
    Keyword(word);
    const std::int64_t n = Count("records");
    for (std::int64_t i = 0; i < n; ++i) record();
  }

  void Location() {
    const std::int64_t type = Int("a location type");
    if (type == 1) return Skip(12);
    if (type != 2) Fail("unknown location type " + std::to_string(type));
    while (Int("a location index") != 0) Skip(1);
  }

  std::int64_t Degree() {
    const std::int64_t degree = Int("a degree");
    if (degree < 1 || degree > kMaxDegree) Fail("degree " + std::to_string(degree));
    return degree;
  }

  // Poles of `dim` coordinates, a weight each when rational.
  void Poles(std::int64_t n, std::int64_t dim, bool rational) {
    const std::int64_t size = dim + (rational ? 1 : 0);
    if (n > static_cast<std::int64_t>(Left()) / size)
      Fail("declares " + std::to_string(n) + " poles but only " + std::to_string(Left()) +
           " numbers follow");
    Skip(n * size);
  }

  void Curve(int dim) {
    for (int depth = 0;; ++depth) {
      if (depth > kMaxWrapping) Fail("curves wrapped more than " + std::to_string(kMaxWrapping));
      const std::int64_t type = Int("a curve type");
      // line, circle, ellipse, parabola, hyperbola: fixed sizes
      const int fixed3[] = {0, 6, 13, 14, 13, 14};
      const int fixed2[] = {0, 4, 7, 8, 7, 8};
      if (type >= 1 && type <= 5) return Skip(dim == 3 ? fixed3[type] : fixed2[type]);
      if (type == 6) {  // Bezier
        const bool rational = Int("rational") != 0;
        return Poles(Degree() + 1, dim, rational);
      }
      if (type == 7) {  // B-spline
        const bool rational = Int("rational") != 0;
        Int("periodic");
        Degree();
        const std::int64_t poles = Int("a pole count");
        const std::int64_t knots = Int("a knot count");
        if (poles < 0 || knots < 0) Fail("a negative count");
        Poles(poles, dim, rational);
        Poles(knots, 1, true);  // a knot and its multiplicity
        return;
      }
      if (type == 8) {  // trimmed: two parameters, then the curve
        Skip(2);
      } else if (type == 9) {  // offset: the distance (and in 3D its direction), then the curve
        Skip(dim == 3 ? 4 : 1);
      } else {
        Fail("unknown curve type " + std::to_string(type));
      }
    }
  }

  void Surface() {
    for (int depth = 0;; ++depth) {
      if (depth > kMaxWrapping) Fail("surfaces wrapped more than " + std::to_string(kMaxWrapping));
      const std::int64_t type = Int("a surface type");
      // plane, cylinder, cone, sphere, torus: fixed sizes
      const int fixed[] = {0, 12, 13, 14, 13, 14};
      if (type >= 1 && type <= 5) return Skip(fixed[type]);
      if (type == 6) {  // extrusion: direction and curve
        Skip(3);
        return Curve(3);
      }
      if (type == 7) {  // revolution: axis and curve
        Skip(6);
        return Curve(3);
      }
      if (type == 8) {  // Bezier
        const bool rational = (Int("u rational") != 0) | (Int("v rational") != 0);
        const std::int64_t u = Degree() + 1, v = Degree() + 1;
        return Poles(u * v, 3, rational);
      }
      if (type == 9) {  // B-spline
        const bool rational = (Int("u rational") != 0) | (Int("v rational") != 0);
        Int("u periodic");
        Int("v periodic");
        Degree();
        Degree();
        const std::int64_t u = Int("a pole count"), v = Int("a pole count");
        const std::int64_t uKnots = Int("a knot count"), vKnots = Int("a knot count");
        if (u < 0 || v < 0 || uKnots < 0 || vKnots < 0) Fail("a negative count");
        if (v > 0 && u > static_cast<std::int64_t>(Left()) / v)
          Fail("declares " + std::to_string(u) + " x " + std::to_string(v) + " poles but only " +
               std::to_string(Left()) + " numbers follow");
        Poles(u * v, 3, rational);
        Poles(uKnots, 1, true);
        Poles(vKnots, 1, true);
        return;
      }
      if (type == 10) {  // trimmed: four parameters, then the surface
        Skip(4);
      } else if (type == 11) {  // offset: the distance, then the surface
        Skip(1);
      } else {
        Fail("unknown surface type " + std::to_string(type));
      }
    }
  }

  void Polygon3D() {
    const std::int64_t nodes = Int("a node count");
    const bool parameters = Int("parameters") != 0;
    Skip(1);  // deflection
    Poles(nodes, 3, parameters);
  }

  void PolygonOnTriangulation() {
    const std::int64_t nodes = Int("a node count");
    Poles(nodes, 1, false);
    Keyword("p");
    Skip(1);  // deflection
    if (Int("parameters") != 0) Poles(nodes, 1, false);
  }

  void Triangulation() {
    const std::int64_t nodes = Int("a node count");
    const std::int64_t triangles = Int("a triangle count");
    const bool uv = Int("uv") != 0;
    const bool normals = version_ >= 3 && Int("normals") != 0;
    Skip(1);  // deflection
    Poles(nodes, 3, false);
    if (uv) Poles(nodes, 2, false);
    Poles(triangles, 3, false);
    if (normals) Poles(nodes, 3, false);
  }

  std::vector<std::string_view> tokens_;
  std::size_t pos_ = 0;
  int version_ = 3;
};

bool IsSolidOrSolids(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return false;
  if (shape.ShapeType() == TopAbs_SOLID) return true;
  if (shape.ShapeType() != TopAbs_COMPOUND) return false;
  int solids = 0;
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_SOLID) return false;
    ++solids;
  }
  return solids > 0;
}

}  // namespace

std::string CheckShapeTextCounts(std::string_view text) {
  try {
    Walk(text).Check();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return {};
}

TopoDS_Shape ReadSolidText(const std::string& text) {
  if (const std::string wrong = CheckShapeTextCounts(text); !wrong.empty())
    throw std::runtime_error("the shape text " + wrong);
  std::istringstream in(text);
  TopoDS_Shape shape;
  BRep_Builder builder;
  try {
    BRepTools::Read(shape, in, builder);
  } catch (const Standard_Failure& e) {
    throw std::runtime_error(std::string("the shape text cannot be read: ") + e.GetMessageString());
  }
  if (!IsSolidOrSolids(shape))
    throw std::runtime_error(shape.IsNull() ? "the shape text holds no shape"
                                            : "the shape text holds no solid (only solids or "
                                              "compounds of solids are drawn)");
  return shape;
}

}  // namespace korvex
