// Reader of the catalogue's CSV sources.
#include "tools/catalogue/csv_table.h"

#include <filesystem>
#include <fstream>

namespace catalogue {
namespace {

// Turns the text of one CSV file into a table in memory. Each line that is neither blank nor a
// comment is split into cells; the first such line fixes the columns and their types, and later
// ones are converted cell by cell against them. Malformed input ends the read with an exception,
// so no partial table is returned.
std::vector<std::string> SplitCells(const std::string& line, const std::string& where) {
  // Starting with one cell makes "a," give two cells, the last one empty.
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // A doubled quote must be tested before the closing quote, or its first half would end the
      // quoted part: "5"" pin" in quotes reads as 5" pin.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cells.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  if (quoted) throw dao::Error(where + ": a quote is not closed");
  return cells;
}

dao::ColumnType TypeNamed(const std::string& name, const std::string& where) {
  if (name == "TEXT") return dao::ColumnType::Text;
  if (name == "REAL") return dao::ColumnType::Real;
  if (name == "INTEGER") return dao::ColumnType::Integer;
  throw dao::Error(where + ": unknown column type \"" + name + "\" (TEXT, REAL or INTEGER)");
}

}  // namespace

dao::TableData ReadCsvTable(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw dao::Error("cannot read the file", path);
  dao::TableData table;
  table.name = std::filesystem::path(path).stem().string();
  std::string line;
  int number = 0;
  bool header = true;
  while (std::getline(in, line)) {
    ++number;
    // With CRLF line ends the '\r' can stay on the line, and a last heading "X:REAL\r" would name
    // an unknown type.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::string where = path + ":" + std::to_string(number);
    const std::vector<std::string> cells = SplitCells(line, where);
    if (header) {
      for (const std::string& cell : cells) {
        // The last colon separates the type, so A:B:REAL is column A:B of type REAL.
        const auto colon = cell.rfind(':');
        if (colon == std::string::npos || colon == 0)
          throw dao::Error(where + ": a column heading must read NAME:TYPE, not \"" + cell + "\"");
        table.columns.push_back({cell.substr(0, colon), TypeNamed(cell.substr(colon + 1), where)});
      }
      header = false;
      continue;
    }
    if (cells.size() != table.columns.size())
      throw dao::Error(where + ": " + std::to_string(cells.size()) + " cells for " +
                       std::to_string(table.columns.size()) + " columns");
    std::vector<dao::Value> row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // Tested before the type, so an empty text cell also becomes a null, not an empty string.
      if (cells[i].empty()) {
        row.emplace_back(dao::Null{});
      } else if (table.columns[i].type == dao::ColumnType::Text) {
        row.emplace_back(cells[i]);
      } else {
        try {
          row.emplace_back(dao::ToDouble(cells[i]));
        } catch (const dao::Error&) {
          // Thrown anew to add the file, line and column to the message.
          throw dao::Error(where + ": \"" + cells[i] + "\" in column " + table.columns[i].name +
                           " is not a number");
        }
      }
    }
    table.rows.push_back(std::move(row));
  }
  if (header) throw dao::Error("the file has no column headings", path);
  return table;
}

}  // namespace catalogue
