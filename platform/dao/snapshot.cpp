// Snapshot recordset over a TableData. The current position runs from 0 to the row count, the
// row count itself standing for "past the last row" (no current row): a field read there is an
// Error, never a read past the table.
#include "platform/dao/snapshot.h"

#include <algorithm>

#include "platform/dao/criteria.h"

namespace dao {
namespace {

// Serves rows from a shared constant table through one position: the Move methods, GetRows and a
// successful FindFirst set it, and Eof and Fields consult it. Several recordsets can stand on the
// same rows, since position, match flag and closed flag belong to the recordset. Calls that use
// the rows throw after Close, while the names and columns remain readable.
class SnapshotRecordset final : public Recordset {
 public:
  SnapshotRecordset(std::shared_ptr<const TableData> table, std::string file)
      : table_(std::move(table)), file_(std::move(file)) {}

  const std::string& Name() const override { return table_->name; }

  int RecordCount() const override {
    CheckOpen();
    return RowCount();
  }

  void MoveFirst() override {
    CheckOpen();
    position_ = 0;
  }

  void MoveLast() override {
    CheckOpen();
    // With no rows the position is 0, which equals the row count, so Eof holds at once.
    position_ = RowCount() > 0 ? RowCount() - 1 : 0;
  }

  void MoveNext() override {
    CheckOpen();
    if (position_ < RowCount()) ++position_;
  }

  bool Eof() const override {
    CheckOpen();
    return position_ >= RowCount();
  }

  Rows GetRows(int n) override {
    CheckOpen();
    // The position never passes the row count, so the clamp's bounds are in order. With 5 rows and
    // the position at 3, asking for 10 yields 2 and leaves the position at 5; a negative n yields
    // none. The result is indexed by field first, then by row.
    const int count = std::clamp(n, 0, RowCount() - position_);
    Rows rows(table_->columns.size());
    for (std::size_t f = 0; f < rows.size(); ++f) {
      rows[f].reserve(count);
      for (int r = position_; r < position_ + count; ++r) rows[f].push_back(table_->rows[r][f]);
    }
    position_ += count;
    return rows;
  }

  void FindFirst(std::string_view criteria) override {
    CheckOpen();
    const std::vector<Criterion> terms = ParseCriteria(criteria, file_, table_->name);
    std::vector<std::size_t> columns;
    // Resolving the fields before the scan reports an unknown one even when the table has no rows.
    for (const Criterion& term : terms) columns.push_back(ColumnOf(term.field));
    for (int r = 0; r < RowCount(); ++r) {
      bool all = true;
      for (std::size_t t = 0; t < terms.size() && all; ++t)
        all = Equals(table_->rows[r][columns[t]], terms[t].value);
      if (all) {
        position_ = r;
        no_match_ = false;
        return;
      }
    }
    // A failed search leaves the position where it was, so only NoMatch tells it from a hit.
    no_match_ = true;
  }

  bool NoMatch() const override {
    CheckOpen();
    return no_match_;
  }

  Field Fields(std::string_view name) const override {
    CheckOpen();
    // Looked up first, so an unknown field is reported as such even past the last row.
    const std::size_t column = ColumnOf(name);
    if (position_ >= RowCount())
      throw Error("there is no current row", file_, table_->name, std::string(name));
    return Field(table_->columns[column].name, table_->rows[position_][column], file_,
                 table_->name);
  }

  std::vector<std::string> FieldNames() const override {
    std::vector<std::string> names;
    for (const Column& c : table_->columns) names.push_back(c.name);
    return names;
  }

  std::vector<Column> Columns() const override { return table_->columns; }

  void Close() override { closed_ = true; }

 private:
  int RowCount() const { return static_cast<int>(table_->rows.size()); }

  void CheckOpen() const {
    if (closed_) throw Error("the recordset has been closed", file_, table_->name);
  }

  std::size_t ColumnOf(std::string_view name) const {
    if (const auto column = FindColumn(table_->columns, name)) return *column;
    throw Error("the table has no such field", file_, table_->name, std::string(name));
  }

  std::shared_ptr<const TableData> table_;
  std::string file_;
  int position_ = 0;
  bool no_match_ = false;
  bool closed_ = false;
};

}  // namespace

std::shared_ptr<Recordset> MakeSnapshot(std::shared_ptr<const TableData> table, std::string file) {
  return std::make_shared<SnapshotRecordset>(std::move(table), std::move(file));
}

}  // namespace dao
