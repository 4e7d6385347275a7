// The snapshot recordset: read-only and static over a table read whole into memory, so nothing it
// does touches the file again, and it stays usable after its database is closed.
#pragma once

#include <memory>
#include <string>

#include "platform/dao/dao.h"
#include "platform/dao/table_data.h"

namespace dao {

std::shared_ptr<Recordset> MakeSnapshot(std::shared_ptr<const TableData> table, std::string file);

}  // namespace dao
