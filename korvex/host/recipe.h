// How the modeller was asked to make a solid: its primitives and the unions, cuts and moves
// between them, as a small tree per solid. The modeller keeps one for every solid it makes
// (loaded solids have none), so that a benchmark can make the same drawing again with the least
// work — each plate cut once by all its tools, each coaxial part one revolved profile — and
// compare.
#pragma once

#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <memory>
#include <vector>

#include "korvex/modeller/coaxial.h"

namespace korvex {

struct Recipe {
  enum class Kind { Box, Piece, Union, Cut, Move };
  Kind kind = Kind::Box;
  // Box: its sizes, the centre of its start face and its two directions (as CreateBox takes them).
  double dx = 0, dy = 0, dz = 0;
  gp_Pnt origin;
  gp_Vec first, second;
  coaxial::Piece piece;  // Piece: a cylinder or a cone
  gp_Trsf move;          // Move
  // Union: the united (no union among them); Cut: the target (never a cut), then every tool;
  // Move: the moved.
  std::vector<std::shared_ptr<const Recipe>> parts;
};

using RecipePtr = std::shared_ptr<const Recipe>;

// The recipes of the modeller's operations; null in, null out.
RecipePtr BoxRecipe(double dx, double dy, double dz, const gp_Pnt& origin, const gp_Vec& first,
                    const gp_Vec& second);
RecipePtr PieceRecipe(const coaxial::Piece& piece);
RecipePtr UnionRecipe(const std::vector<RecipePtr>& inputs);
RecipePtr CutRecipe(const RecipePtr& target, const std::vector<RecipePtr>& tools);
RecipePtr MoveRecipe(const RecipePtr& moved, const gp_Trsf& move);

}  // namespace korvex
