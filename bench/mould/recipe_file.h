// The recipes of a finished drawing's solids as a JSON file, so that the least-work program can
// make the same solids in a process of its own, knowing nothing of the host or the plug-in.
#pragma once

#include <filesystem>
#include <vector>

#include "korvex/host/recipe.h"

namespace bench {

// Throws std::runtime_error naming the file when it cannot be written or read, or is damaged.
void WriteRecipes(const std::vector<korvex::RecipePtr>& recipes, const std::filesystem::path& file);
std::vector<korvex::RecipePtr> ReadRecipes(const std::filesystem::path& file);

}  // namespace bench
