// A whole table held in memory: its columns and its rows in the file's stored order. Both back
// ends read a table into one of these when it is opened, which makes a snapshot trivially static,
// and the catalogue writer takes them to make a file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dao/dao.h"

namespace dao {

struct TableData {
  std::string name;
  std::vector<Column> columns;
  std::vector<std::vector<Value>> rows;  // rows[row][field]
};

// Jet and SQLite both match table and field names without regard to case (ASCII letters only).
bool SameName(std::string_view a, std::string_view b);

// Position of the column named `name`, or none.
std::optional<std::size_t> FindColumn(const std::vector<Column>& columns, std::string_view name);

// Every row of a recordset, rows first (GetRows gives them field first), with its columns.
TableData ReadWholeTable(Recordset& recordset);

}  // namespace dao
