// An SQL identifier for SQLite: the name in double quotes, quotes inside it doubled. Only names
// read from a file's schema or given as a table to write are ever quoted this way.
#pragma once

#include <string>

namespace dao {

inline std::string QuoteIdentifier(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace dao
