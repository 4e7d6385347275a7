// The least work that makes a finished drawing's solids, from the recipes the modeller kept: each
// coaxial part one revolved profile (its bore included), each other solid its primitive cut once
// by all its tools (each tool again made with the least work). What the host's build is measured
// against.
#pragma once

#include <TopoDS_Shape.hxx>

#include "korvex/host/recipe.h"

namespace bench {

TopoDS_Shape LeastWork(const korvex::Recipe& recipe);

}  // namespace bench
