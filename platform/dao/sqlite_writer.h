// Writes tables into a new SQLite catalogue file, atomically: everything goes into a temporary
// file beside the target, which replaces the target only once it is complete. Used to build the
// shipped catalogue from its text sources and to import a Jet catalogue; never by the plug-in.
#pragma once

#include <string>
#include <vector>

#include "platform/dao/table_data.h"

namespace dao {

// Tables in the order given, rows in their order (so the stored order is theirs). A value that
// does not suit its column (a text in a number column) is written as it is; callers check values
// where they care. Throws Error naming the file (and table) on failure; the target is then left
// as it was.
void WriteSqliteFile(const std::string& path, const std::vector<TableData>& tables);

}  // namespace dao
