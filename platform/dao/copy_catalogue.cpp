// The catalogue copy behind `korvex catalogue import`.
#include "platform/dao/copy_catalogue.h"

#include <algorithm>

#include "platform/dao/sqlite_writer.h"

namespace dao {

std::vector<CopiedTable> CopyToSqlite(const std::string& source, const std::string& target,
                                      const std::vector<TableData>& adding) {
  auto db = OpenDatabaseFile(source);
  // A damaged catalogue page can make the file list nothing; an empty copy is no catalogue.
  if (db->TableNames().empty())
    throw Error("the file lists no tables; nothing was imported", source);
  std::vector<TableData> tables;
  std::vector<CopiedTable> copied;
  for (const std::string& name : db->TableNames()) {
    if (std::any_of(adding.begin(), adding.end(),
                    [&](const TableData& t) { return SameName(t.name, name); }))
      continue;
    auto rs = db->OpenRecordset(name, kSnapshot);
    TableData table = ReadWholeTable(*rs);
    copied.push_back({name, table.rows.size()});
    tables.push_back(std::move(table));
  }
  db->Close();
  for (const TableData& table : adding) {
    copied.push_back({table.name, table.rows.size()});
    tables.push_back(table);
  }
  WriteSqliteFile(target, tables);
  return copied;
}

}  // namespace dao
