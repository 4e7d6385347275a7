// Copies every user table of a catalogue file (Jet or SQLite, as DBEngine opens it) into a new
// SQLite file: columns with their types, values and the stored order of the rows. The target is
// replaced atomically, and only when the whole source could be read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/dao/table_data.h"

namespace dao {

struct CopiedTable {
  std::string name;
  std::size_t rows = 0;
};

// Throws Error naming the file and table that could not be read or written. A table of `adding`
// replaces the source's table of the same name, or comes after the source's tables.
std::vector<CopiedTable> CopyToSqlite(const std::string& source, const std::string& target,
                                      const std::vector<TableData>& adding = {});

}  // namespace dao
