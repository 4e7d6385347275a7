// One JSON object per recipe node: its kind, its numbers and its parts.
#include "recipe_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace bench {
namespace {

using korvex::Recipe;
using json = nlohmann::json;

json Xyz(const gp_XYZ& v) {
  return json::array({v.X(), v.Y(), v.Z()});
}
// A missing element or one that is not a number throws here, which ReadRecipes reports as a
// damaged file.
gp_XYZ Xyz(const json& j) {
  return gp_XYZ(j.at(0), j.at(1), j.at(2));
}

// Writes the fields its kind uses, then recurses into the parts in order. A part shared by two
// parents is written out under both.
json ToJson(const Recipe& r) {
  json j;
  switch (r.kind) {
    case Recipe::Kind::Box:
      j = {{"kind", "box"},
           {"size", {r.dx, r.dy, r.dz}},
           {"origin", Xyz(r.origin.XYZ())},
           {"first", Xyz(r.first.XYZ())},
           {"second", Xyz(r.second.XYZ())}};
      break;
    case Recipe::Kind::Piece:
      j = {{"kind", "piece"},
           {"start", Xyz(r.piece.start.XYZ())},
           {"axis", Xyz(r.piece.axis.XYZ())},
           {"reference", Xyz(r.piece.reference.XYZ())},
           {"height", r.piece.height},
           {"radii", {r.piece.startRadius, r.piece.endRadius}}};
      break;
    case Recipe::Kind::Union:
      // The double braces matter: they make an object with one key, where a single pair would make
      // an array of two strings.
      j = {{"kind", "union"}};
      break;
    case Recipe::Kind::Cut:
      j = {{"kind", "cut"}};
      break;
    case Recipe::Kind::Move: {
      j = {{"kind", "move"}, {"matrix", json::array()}};
      // Row by row, three rows of four with the translation last in each: row 2, column 4 lands at
      // index 7, where FromJson takes it for the same place.
      for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 4; ++col) j["matrix"].push_back(r.move.Value(row, col));
      break;
    }
  }
  // A node without parts gets no key at all, and FromJson leaves its list empty when the key is
  // absent.
  if (!r.parts.empty()) {
    j["parts"] = json::array();
    for (const auto& p : r.parts) j["parts"].push_back(ToJson(*p));
  }
  return j;
}

// The inverse of ToJson: the keys, the kind names and the order of the numbers must change in both
// together.
korvex::RecipePtr FromJson(const json& j) {
  auto r = std::make_shared<Recipe>();
  const std::string kind = j.at("kind");
  if (kind == "box") {
    r->kind = Recipe::Kind::Box;
    r->dx = j.at("size").at(0), r->dy = j.at("size").at(1), r->dz = j.at("size").at(2);
    r->origin = gp_Pnt(Xyz(j.at("origin")));
    r->first = gp_Vec(Xyz(j.at("first")));
    r->second = gp_Vec(Xyz(j.at("second")));
  } else if (kind == "piece") {
    r->kind = Recipe::Kind::Piece;
    r->piece.start = gp_Pnt(Xyz(j.at("start")));
    // gp_Dir scales what it is given to unit length, so the axis and the reference must not be
    // zero vectors.
    r->piece.axis = gp_Dir(Xyz(j.at("axis")));
    r->piece.reference = gp_Dir(Xyz(j.at("reference")));
    r->piece.height = j.at("height");
    r->piece.startRadius = j.at("radii").at(0), r->piece.endRadius = j.at("radii").at(1);
  } else if (kind == "union" || kind == "cut") {
    r->kind = kind == "union" ? Recipe::Kind::Union : Recipe::Kind::Cut;
  } else if (kind == "move") {
    r->kind = Recipe::Kind::Move;
    const json& m = j.at("matrix");
    r->move.SetValues(m.at(0), m.at(1), m.at(2), m.at(3), m.at(4), m.at(5), m.at(6), m.at(7),
                      m.at(8), m.at(9), m.at(10), m.at(11));
  } else {
    // Refusing an unknown kind keeps a node from passing with the default kind of a new Recipe.
    throw std::runtime_error("unknown recipe kind \"" + kind + "\"");
  }
  if (j.contains("parts"))
    for (const json& p : j.at("parts")) r->parts.push_back(FromJson(p));
  return r;
}

}  // namespace

void WriteRecipes(const std::vector<korvex::RecipePtr>& recipes,
                  const std::filesystem::path& file) {
  json all = json::array();
  for (const auto& r : recipes) {
    // Thrown before the file is opened, so a solid without a recipe leaves an earlier file as it
    // was.
    if (!r) throw std::runtime_error(file.string() + ": a solid has no recipe");
    all.push_back(ToJson(*r));
  }
  std::ofstream out(file);
  // Doubles are written with enough digits to read back exactly; a NaN or an infinity becomes
  // null, which FromJson rejects.
  out << all.dump() << "\n";
  // The flush brings out buffered write errors, and a stream that failed to open fails here too.
  if (!out.flush()) throw std::runtime_error(file.string() + ": cannot write the recipes");
}

std::vector<korvex::RecipePtr> ReadRecipes(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot open the recipes");
  try {
    std::vector<korvex::RecipePtr> recipes;
    for (const json& j : json::parse(in)) recipes.push_back(FromJson(j));
    return recipes;
  } catch (const std::exception& e) {
    // Syntax errors, missing keys, wrong types and unknown kinds all end here, so the caller gets
    // one kind of exception, with the file's name and the cause.
    throw std::runtime_error(file.string() + ": damaged recipes: " + e.what());
  }
}

}  // namespace bench
