// The catalogue copy behind `korvex catalogue import`.
#include "platform/dao/copy_catalogue.h"

#include "platform/dao/sqlite_writer.h"

namespace dao {

std::vector<CopiedTable> CopyToSqlite(const std::string& source, const std::string& target) {
  auto db = DBEngine.Workspaces(0).OpenDatabase(source);
  std::vector<TableData> tables;
  std::vector<CopiedTable> copied;
  for (const std::string& name : db->TableNames()) {
    auto rs = db->OpenRecordset(name, kSnapshot);
    TableData table{name, rs->Columns(), {}};
    const Rows byField = rs->GetRows(rs->RecordCount());
    const std::size_t n = byField.empty() ? 0 : byField[0].size();
    table.rows.assign(n, std::vector<Value>(table.columns.size()));
    for (std::size_t f = 0; f < byField.size(); ++f)
      for (std::size_t r = 0; r < n; ++r) table.rows[r][f] = byField[f][r];
    copied.push_back({name, n});
    tables.push_back(std::move(table));
  }
  db->Close();
  WriteSqliteFile(target, tables);
  return copied;
}

}  // namespace dao
