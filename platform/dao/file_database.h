// What the two back ends share: the list of tables read once at open, the check of a table name
// against it, the recordset kind, and closing. A back end only reads a table whole.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/dao/table_data.h"

namespace dao {

class FileDatabase : public Database {
 public:
  const std::string& Name() const override { return file_; }
  std::shared_ptr<Recordset> OpenRecordset(std::string_view table, int kind) override;
  std::vector<std::string> TableNames() const override { return tables_; }
  void Close() override;

 protected:
  explicit FileDatabase(std::string file) : file_(std::move(file)) {}
  void SetTables(std::vector<std::string> tables) { tables_ = std::move(tables); }
  // Table `index` of TableNames(), `name` as the file spells it; only called while the file is
  // open. A back end may hand the same rows to every snapshot of the table.
  virtual std::shared_ptr<const TableData> ReadTable(std::size_t index,
                                                     const std::string& name) = 0;
  virtual void CloseFile() = 0;
  const std::string& File() const { return file_; }

 private:
  std::string file_;
  std::vector<std::string> tables_;
  bool closed_ = false;
};

// The back ends. Both read the list of tables at once and report a file they cannot read as an
// Error naming it. The Jet one reads the whole file once per process, in a bounded child.
std::shared_ptr<Database> OpenSqliteDatabase(const std::string& file);
std::shared_ptr<Database> OpenJetDatabase(const std::string& file);

}  // namespace dao
