// Coaxial recipes become one revolve; the rest one primitive, one multi-tool cut or one fuse.
#include "least_work.h"

#include <optional>
#include <vector>

#include "korvex/modeller/coaxial.h"
#include "korvex/modeller/shapes.h"

namespace bench {
namespace {

using korvex::Recipe;

// The pieces a recipe unites and takes away, when it is pieces on one axis only.
bool CoaxialPieces(const Recipe& r, std::vector<korvex::coaxial::Piece>& added,
                   std::vector<korvex::coaxial::Piece>& removed) {
  // The walk appends to both lists as it goes, so after a false return they may be partly filled
  // and must not be used.
  switch (r.kind) {
    case Recipe::Kind::Piece:
      added.push_back(r.piece);
      return true;
    case Recipe::Kind::Union:
      for (const auto& p : r.parts)
        if (!CoaxialPieces(*p, added, removed)) return false;
      // A union is flattened only if no part takes anything away: in (A - B) + C, C may fill what
      // B removed, which A + C - B would lose.
      return removed.empty();
    case Recipe::Kind::Cut: {
      if (!CoaxialPieces(*r.parts.front(), added, removed)) return false;
      for (std::size_t i = 1; i < r.parts.size(); ++i) {
        std::vector<korvex::coaxial::Piece> toolRemoved;
        // The lists swap roles here: what a tool adds is what the cut removes. A tool with a hole
        // of its own is refused, since A - (B - C) keeps the part of A inside C, which two flat
        // lists cannot express.
        if (!CoaxialPieces(*r.parts[i], removed, toolRemoved) || !toolRemoved.empty()) return false;
      }
      return true;
    }
    // Boxes and moves end the flattening, even a move of a single piece.
    default:
      return false;
  }
}

// The cone's half-angle is negative when it narrows: radii 5 to 3 over a height of 10 give
// atan(-0.2), about -11.3 degrees.
TopoDS_Shape Primitive(const korvex::coaxial::Piece& p) {
  if (p.startRadius == p.endRadius)
    return korvex::shapes::MakeCylinder(p.startRadius, p.height, p.start, gp_Vec(p.reference),
                                        gp_Vec(p.axis));
  return korvex::shapes::MakeCone(p.startRadius, p.height,
                                  std::atan((p.endRadius - p.startRadius) / p.height), p.start,
                                  gp_Vec(p.reference), gp_Vec(p.axis));
}

}  // namespace

TopoDS_Shape LeastWork(const Recipe& r) {
  std::vector<korvex::coaxial::Piece> added, removed;
  if (CoaxialPieces(r, added, removed)) {
    if (added.size() == 1 && removed.empty()) return Primitive(added.front());
    // CoaxialPieces does not compare axes; when Revolve returns nothing, the recipe is built by
    // its kind below.
    if (std::optional<TopoDS_Shape> revolved = korvex::coaxial::Revolve(added, removed))
      return *revolved;
  }
  switch (r.kind) {
    case Recipe::Kind::Box:
      return korvex::shapes::MakeBox(r.dx, r.dy, r.dz, r.origin, r.first, r.second);
    case Recipe::Kind::Piece:
      return Primitive(r.piece);
    case Recipe::Kind::Union: {
      std::vector<TopoDS_Shape> parts;
      // Each part goes through the whole function again, so a coaxial branch of a mixed recipe
      // still becomes one revolve.
      for (const auto& p : r.parts) parts.push_back(LeastWork(*p));
      return korvex::shapes::Fuse(parts);
    }
    case Recipe::Kind::Cut: {
      std::vector<TopoDS_Shape> tools;
      // The first part is the body; the others are gathered so that one Cut takes them all.
      for (std::size_t i = 1; i < r.parts.size(); ++i) tools.push_back(LeastWork(*r.parts[i]));
      return korvex::shapes::Cut(LeastWork(*r.parts.front()), tools);
    }
    case Recipe::Kind::Move:
      return korvex::shapes::Moved(LeastWork(*r.parts.front()), r.move);
  }
  return TopoDS_Shape();
}

}  // namespace bench
