// Builds one mould headless by the plug-in and writes its solids' recipes for least_work_mould.
//
//   mould_recipes TYPE SIZE RECIPES.json
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "plugin_build.h"
#include "recipe_file.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: mould_recipes TYPE SIZE RECIPES.json\n");
    return 2;
  }
  try {
    bench::RegisterPlugin();
    const bench::Built b = bench::BuildMould(std::stoi(argv[1]), argv[2], false);
    std::vector<korvex::RecipePtr> recipes;
    for (const korvex::SolidPtr& s : b.doc->Solids()) recipes.push_back(s->recipe);
    bench::WriteRecipes(recipes, argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
