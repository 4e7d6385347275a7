// Densities and the catalogue's own description for the bill of materials (see bom_catalogue.h).
#include "korvex/io/bom_catalogue.h"

#include <cctype>
#include <cmath>

#include "platform/com/registry.h"
#include "platform/dao/catalogue_folder.h"
#include "platform/dao/dao.h"
#include "platform/dao/table_data.h"

namespace korvex {
namespace {

// Finds the part catalogue, reads its densities and its description of itself, and answers lookups
// from the copy in memory. The chosen folder and the registered library decide the path, then each
// of the two tables is read on its own, so that one failing does not lose the other. Database
// errors end up as text in the problem fields, which Description passes on to the header line of a
// bill.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Rows of a two-column table as (text of the first, value of the second).
std::vector<std::pair<std::string, dao::Value>> Pairs(dao::Database& db, const char* table,
                                                      const char* keyField,
                                                      const char* valueField) {
  auto rs = db.OpenRecordset(table, dao::kSnapshot);
  const dao::TableData data = dao::ReadWholeTable(*rs);
  const auto key = dao::FindColumn(data.columns, keyField);
  const auto value = dao::FindColumn(data.columns, valueField);
  // Checked before the rows are touched, since both column positions are dereferenced for every
  // row. The error reaches ReadBomCatalogue, which records it.
  if (!key || !value)
    throw dao::Error(
        std::string("table ") + table + " needs the fields " + keyField + " and " + valueField,
        db.Name(), table);
  std::vector<std::pair<std::string, dao::Value>> out;
  for (const auto& row : data.rows) out.emplace_back(Trim(dao::ToText(row[*key])), row[*value]);
  return out;
}

}  // namespace

std::optional<double> BomCatalogue::Density(const std::string& material) const {
  // The keys were trimmed when the table was read, so trimming here makes blanks around a material
  // harmless; otherwise the match is exact, upper and lower case included.
  const auto it = densities.find(Trim(material));
  if (it == densities.end()) return std::nullopt;
  return it->second;
}

std::string BomCatalogue::Meta(const std::string& key) const {
  // The first row with the key wins, in the table's order.
  for (const auto& [k, v] : metadata)
    if (dao::SameName(k, key)) return v;
  return "";
}

std::string BomCatalogue::Description() const {
  if (file.empty()) return problem.empty() ? "no catalogue" : problem;
  std::string text = Meta("NOTICE");
  for (const char* key : {"SOURCE", "SUPPLIER", "VERSION", "DATE"}) {
    const std::string value = Meta(key);
    if (value.empty()) continue;
    std::string name(key);
    // Only the first letter keeps its capital: NOTICE "Demonstration data" and VERSION "2" give
    // "Demonstration data; Version 2".
    for (std::size_t i = 1; i < name.size(); ++i)
      name[i] = static_cast<char>(std::tolower(name[i]));
    text += (text.empty() ? "" : "; ") + name + " " + value;
  }
  if (text.empty()) text = "a catalogue that does not describe itself";
  if (!problem.empty()) text += "; " + problem;
  return text;
}

BomCatalogue ReadBomCatalogue(const std::filesystem::path& file) {
  BomCatalogue catalogue;
  std::shared_ptr<dao::Database> db;
  try {
    db = dao::OpenDatabaseFile(file.string());
  } catch (const dao::Error& e) {
    catalogue.problem = e.what();
    return catalogue;
  }
  // Set only once the database is open; Description takes an empty file to mean that there is no
  // catalogue.
  catalogue.file = db->Name();
  try {
    for (auto& [material, density] : Pairs(*db, "Material", "MATERIAL", "DENSITY")) {
      const double value = dao::ToDouble(density);
      // A zero, negative or non-finite density is left out, so the mass stays empty instead of
      // showing a wrong figure. Of several rows for one material, emplace keeps the first.
      if (std::isfinite(value) && value > 0) catalogue.densities.emplace(material, value);
    }
  } catch (const dao::Error& e) {
    catalogue.problem = std::string("masses left empty: ") + e.what();
  }
  try {
    for (auto& [key, value] : Pairs(*db, "Metadata", "KEY", "VALUE"))
      catalogue.metadata.emplace_back(key, Trim(dao::ToText(value)));
  } catch (const dao::Error& e) {
    // The problem with the densities, if there is one, is kept, as it explains the empty masses.
    if (catalogue.problem.empty()) catalogue.problem = e.what();
  }
  db->Close();
  return catalogue;
}

CatalogueInUse FindCatalogueInUse() {
  CatalogueInUse use;
  std::filesystem::path beside = "DB";
  try {
    if (auto library = com::registry::Find("Fendrel.Class1"))
      beside = std::filesystem::path(*library).parent_path() / "DB";
  } catch (const std::exception&) {
    // No registry: only a chosen folder can tell.
  }
  try {
    const auto chosen = dao::ChosenCatalogueFolder();
    if (chosen) use.chosenBy = chosen->chosenBy;
    // The path stays relative unless the registry named a library, so this tests whether either
    // source of a folder is known.
    if (!chosen && !beside.is_absolute()) return use;
    use.file = dao::CatalogueFileFor((beside / "Hasco.mdb").string());
  } catch (const dao::Error& e) {
    // An empty file tells ReadCatalogueInUse to report the problem and not try to open anything.
    use.file.clear();
    use.problem = e.what();
  }
  return use;
}

BomCatalogue ReadCatalogueInUse() {
  const CatalogueInUse use = FindCatalogueInUse();
  if (use.file.empty()) {
    BomCatalogue none;
    none.problem = use.problem.empty() ? "the plug-in Fendrel.Class1 is not registered, and no "
                                         "catalogue folder is chosen"
                                       : use.problem;
    return none;
  }
  return ReadBomCatalogue(use.file);
}

}  // namespace korvex
