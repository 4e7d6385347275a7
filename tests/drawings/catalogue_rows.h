// The rows of one table of the catalogue's sources (data/DB/<database>/<table>.csv), read
// straight from the CSV text so that a test's expectations do not pass through the database layer
// the plug-in reads the catalogue with. Only tables whose every field is a number are read.
#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace korvex::drawings::test {

class CatalogueTable {
 public:
  CatalogueTable() = default;
  explicit CatalogueTable(const std::filesystem::path& csv) : name_(csv.stem().string()) {
    std::ifstream in(csv);
    if (!in) throw std::runtime_error("cannot read " + csv.string());
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> cells;
      std::stringstream text(line);
      for (std::string cell; std::getline(text, cell, ',');) cells.push_back(cell);
      if (fields_.empty()) {
        for (const std::string& c : cells) fields_.push_back(c.substr(0, c.find(':')));
        continue;
      }
      std::map<std::string, double> row;
      for (std::size_t i = 0; i < cells.size() && i < fields_.size(); ++i)
        row[fields_[i]] = std::stod(cells[i]);
      rows_.push_back(std::move(row));
    }
  }

  // The first row whose named fields hold the given values; an error naming the table when none.
  const std::map<std::string, double>& Row(
      std::initializer_list<std::pair<const char*, double>> match) const {
    for (const auto& row : rows_) {
      bool all = true;
      for (const auto& [field, value] : match) {
        const auto it = row.find(field);
        all = all && it != row.end() && std::abs(it->second - value) < 1e-9;
      }
      if (all) return row;
    }
    std::string criterion;
    for (const auto& [field, value] : match)
      criterion += " " + std::string(field) + " = " + std::to_string(value);
    throw std::runtime_error("no row of " + name_ + " with" + criterion);
  }

 private:
  std::string name_;
  std::vector<std::string> fields_;
  std::vector<std::map<std::string, double>> rows_;
};

// The named tables, each from <dataDb>/<database>/<table>.csv, by table name.
inline std::map<std::string, CatalogueTable> ReadCatalogueTables(
    const std::filesystem::path& dataDb,
    std::initializer_list<std::pair<const char*, const char*>> databaseAndTable) {
  std::map<std::string, CatalogueTable> tables;
  for (const auto& [database, table] : databaseAndTable)
    tables[table] = CatalogueTable(dataDb / database / (std::string(table) + ".csv"));
  return tables;
}

}  // namespace korvex::drawings::test
