// What the bill of materials takes from the part catalogue beyond the solids' records: the
// density of each material (table "Material": MATERIAL text, DENSITY in kg/dm³) and what the
// catalogue is (table "Metadata": KEY, VALUE rows such as SOURCE, VERSION, DATE, SUPPLIER and
// NOTICE), so that every bill says whether it rests on demonstration data.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvex {

struct BomCatalogue {
  std::string file;                         // the file read; empty when none was found
  std::map<std::string, double> densities;  // by material, trimmed; kg/dm³
  std::vector<std::pair<std::string, std::string>> metadata;  // in the table's order
  std::string problem;  // why a table could not be read ("" when both were)

  std::optional<double> Density(const std::string& material) const;
  std::string Meta(const std::string& key) const;  // "" when absent
  // One line for header rows and About: the notice, source, version and date, or the problem.
  std::string Description() const;
};

// Reads the catalogue file (Jet or SQLite, as the plug-in names it). A missing file or table is
// recorded in `problem`, not thrown: a bill without masses is still a bill.
BomCatalogue ReadBomCatalogue(const std::filesystem::path& file);

// The part catalogue the plug-in reads: in the folder the user chose, else in DB/ beside the
// library registered for Fendrel.Class1. `chosenBy` says how it was chosen ("" by default).
struct CatalogueInUse {
  std::filesystem::path file;  // empty when neither is known
  std::string chosenBy;
  std::string problem;  // a chosen folder that is missing or empty, a settings line without one
};
CatalogueInUse FindCatalogueInUse();
// ReadBomCatalogue of FindCatalogueInUse's file (its problem, when there is none).
BomCatalogue ReadCatalogueInUse();

}  // namespace korvex
