// The text form of the shipped catalogue: one CSV file per table, named after the table. Lines
// that start with "#" are comments; the first other line names the columns as NAME:TYPE (TEXT,
// REAL or INTEGER); each further line is a row, in the order the table stores them. An empty cell
// is a null; numbers use "." whatever the locale; a cell may be quoted with '"' to hold commas.
#pragma once

#include <string>

#include "platform/dao/table_data.h"

namespace catalogue {

// Throws dao::Error naming the file and the line of anything malformed.
dao::TableData ReadCsvTable(const std::string& path);

}  // namespace catalogue
