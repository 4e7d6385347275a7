// Recipes flattened as they grow: a plate cut twenty times is one cut with twenty tools.
#include "korvex/host/recipe.h"

#include <algorithm>

namespace korvex {

// Builds the immutable tree nodes that record how a solid was made, sharing input nodes instead of
// copying them. Unions, cuts and moves merge with a node of their own kind where the result stays
// the same, which keeps the trees shallow. A missing input makes the whole result null.
RecipePtr BoxRecipe(double dx, double dy, double dz, const gp_Pnt& origin, const gp_Vec& first,
                    const gp_Vec& second) {
  auto r = std::make_shared<Recipe>();
  r->kind = Recipe::Kind::Box;
  r->dx = dx, r->dy = dy, r->dz = dz;
  r->origin = origin, r->first = first, r->second = second;
  return r;
}

RecipePtr PieceRecipe(const coaxial::Piece& piece) {
  auto r = std::make_shared<Recipe>();
  r->kind = Recipe::Kind::Piece;
  r->piece = piece;
  return r;
}

RecipePtr UnionRecipe(const std::vector<RecipePtr>& inputs) {
  if (std::any_of(inputs.begin(), inputs.end(), [](const RecipePtr& p) { return !p; }))
    return nullptr;
  if (inputs.size() == 1) return inputs.front();
  auto r = std::make_shared<Recipe>();
  r->kind = Recipe::Kind::Union;
  for (const RecipePtr& p : inputs) {
    // One level is enough, since a union's parts never contain a union.
    if (p->kind == Recipe::Kind::Union)
      r->parts.insert(r->parts.end(), p->parts.begin(), p->parts.end());
    else
      r->parts.push_back(p);
  }
  return r;
}

RecipePtr CutRecipe(const RecipePtr& target, const std::vector<RecipePtr>& tools) {
  if (!target || std::any_of(tools.begin(), tools.end(), [](const RecipePtr& p) { return !p; }))
    return nullptr;
  auto r = std::make_shared<Recipe>();
  r->kind = Recipe::Kind::Cut;
  // Cutting P by A and then by B gives the parts P, A, B, as both tools come off the same target.
  if (target->kind == Recipe::Kind::Cut)
    r->parts = target->parts;
  else
    r->parts.push_back(target);
  // A tool that is itself a cut stays nested; its parts are not all tools.
  r->parts.insert(r->parts.end(), tools.begin(), tools.end());
  return r;
}

RecipePtr MoveRecipe(const RecipePtr& moved, const gp_Trsf& move) {
  if (!moved) return nullptr;
  auto r = std::make_shared<Recipe>();
  r->kind = Recipe::Kind::Move;
  if (moved->kind == Recipe::Kind::Move) {
    // The right-hand factor acts first, so the older move stays on the right.
    r->move = move * moved->move;
    r->parts = moved->parts;
  } else {
    r->move = move;
    r->parts.push_back(moved);
  }
  return r;
}

}  // namespace korvex
