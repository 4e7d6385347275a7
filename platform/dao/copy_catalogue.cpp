// The catalogue copy behind `korvex catalogue import`.
#include "platform/dao/copy_catalogue.h"

#include "platform/dao/sqlite_writer.h"

namespace dao {

std::vector<CopiedTable> CopyToSqlite(const std::string& source, const std::string& target) {
  auto db = DBEngine.Workspaces(0).OpenDatabase(source);
  // A damaged catalogue page can make the file list nothing; an empty copy is no catalogue.
  if (db->TableNames().empty())
    throw Error("the file lists no tables; nothing was imported", source);
  std::vector<TableData> tables;
  std::vector<CopiedTable> copied;
  for (const std::string& name : db->TableNames()) {
    auto rs = db->OpenRecordset(name, kSnapshot);
    TableData table = ReadWholeTable(*rs);
    copied.push_back({name, table.rows.size()});
    tables.push_back(std::move(table));
  }
  db->Close();
  WriteSqliteFile(target, tables);
  return copied;
}

}  // namespace dao
