// Table look-up and recordset creation common to both back ends.
#include "platform/dao/file_database.h"

#include "platform/dao/snapshot.h"

namespace dao {

// Turns a table name into a recordset: the name is matched against the list set at open, and its
// position and the file's own spelling go to the back end's ReadTable, whose rows MakeSnapshot
// wraps. Close reaches CloseFile at most once.
std::shared_ptr<Recordset> FileDatabase::OpenRecordset(std::string_view table, int kind) {
  if (closed_) throw Error("the database has been closed", file_, std::string(table));
  if (kind != kSnapshot)
    throw Error("only snapshot recordsets (kind 4) can be opened, not kind " + std::to_string(kind),
                file_, std::string(table));
  for (std::size_t i = 0; i < tables_.size(); ++i)
    if (SameName(tables_[i], table)) return MakeSnapshot(ReadTable(i, tables_[i]), file_);
  throw Error("the file has no such table", file_, std::string(table));
}

void FileDatabase::Close() {
  if (closed_) return;
  closed_ = true;
  CloseFile();
}

}  // namespace dao
