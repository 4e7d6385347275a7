// The SQLite catalogue writer. Names are written as quoted identifiers and every value is bound
// as a parameter, so no text from a source file ever becomes SQL.
#include "platform/dao/sqlite_writer.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/dao/sqlite_identifier.h"

namespace dao {
namespace {

// Builds a complete SQLite database in a temporary file and renames it over the target, so the
// path holds either the old file or the whole new one. WriteSqliteFile creates the temporary file
// and drives one Writer: the constructor opens the database and begins a transaction, Table runs
// once per table, and Finish commits and closes before the rename. Failures travel as Error, which
// names the target rather than the temporary file.
const char* Declaration(ColumnType type) {
  switch (type) {
    case ColumnType::Integer:
      return " INTEGER";
    case ColumnType::Real:
      return " REAL";
    case ColumnType::Text:
      return " TEXT";
    case ColumnType::Boolean:
      return " BOOLEAN";
    case ColumnType::DateTime:
      return " DATETIME";
    case ColumnType::Binary:
      return " BLOB";
    case ColumnType::Any:
      break;
  }
  // With no declared type the column has no numeric or text affinity, so SQLite stores each value
  // as it was bound.
  return "";
}

class Writer {
 public:
  Writer(const std::string& target, const std::string& temp) : target_(target) {
    if (sqlite3_open_v2(temp.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
      Fail("");
    // A rollback journal would protect only the temporary file, which is thrown away on failure.
    // Without one there is no rollback, so a failed write must discard the whole file.
    Exec("PRAGMA journal_mode = OFF", "");
    Exec("BEGIN", "");
  }
  // After Finish the handle is null, and sqlite3_close does nothing with a null handle.
  ~Writer() { sqlite3_close(db_); }

  // One pass over the columns builds both statements, and nothing is executed until the names have
  // been checked. Columns a (Real) and b (Text) of table t give CREATE TABLE "t" ("a" REAL, "b"
  // TEXT) and INSERT INTO "t" VALUES (?, ?).
  void Table(const TableData& table) {
    if (table.name.empty()) throw Error("a table has no name", target_);
    std::string create = "CREATE TABLE " + QuoteIdentifier(table.name) + " (";
    std::string insert = "INSERT INTO " + QuoteIdentifier(table.name) + " VALUES (";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      if (table.columns[i].name.empty())
        throw Error("column " + std::to_string(i + 1) + " has no name", target_, table.name);
      create += (i ? ", " : "") + QuoteIdentifier(table.columns[i].name) +
                Declaration(table.columns[i].type);
      insert += i ? ", ?" : "?";
    }
    if (table.columns.empty()) throw Error("the table has no columns", target_, table.name);
    Exec(create + ")", table.name);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, (insert + ")").c_str(), -1, &stmt, nullptr) != SQLITE_OK)
      Fail(table.name);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      const auto& row = table.rows[r];
      // A short row would leave parameters unbound, which SQLite stores as NULL without complaint.
      if (row.size() != table.columns.size()) {
        sqlite3_finalize(stmt);
        throw Error("row " + std::to_string(r + 1) + " has " + std::to_string(row.size()) +
                        " values for " + std::to_string(table.columns.size()) + " columns",
                    target_, table.name);
      }
      // SQLite numbers parameters from 1, hence the shift.
      for (std::size_t i = 0; i < row.size(); ++i) Bind(stmt, int(i) + 1, row[i], table.columns[i]);
      // The result is kept while the statement is reset, because a stepped statement takes no new
      // bindings until then.
      const int rc = sqlite3_step(stmt);
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      if (rc != SQLITE_DONE) {
        sqlite3_finalize(stmt);
        Fail(table.name);
      }
    }
    sqlite3_finalize(stmt);
  }

  void Finish() {
    Exec("COMMIT", "");
    if (sqlite3_close(db_) != SQLITE_OK) Fail("");
    // Cleared only after a successful close, so that the destructor does not close the same handle
    // again.
    db_ = nullptr;
  }

 private:
  static void Bind(sqlite3_stmt* stmt, int index, const Value& value, const Column& column) {
    if (const double* d = std::get_if<double>(&value)) {
      // The bound lies just below 2^53, where doubles still hold every whole number exactly and
      // the cast cannot overflow; NaN and infinity fail the test. In an Integer column 3.0 is
      // bound as the integer 3 and 3.5 as a real.
      const bool whole = std::trunc(*d) == *d && std::fabs(*d) < 9.0e15;
      if (whole && (column.type == ColumnType::Integer || column.type == ColumnType::Boolean))
        sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(*d));
      else
        sqlite3_bind_double(stmt, index, *d);
    } else if (const std::string* s = std::get_if<std::string>(&value)) {
      if (column.type == ColumnType::Binary)
        sqlite3_bind_blob(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
      else
        sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_null(stmt, index);
    }
  }

  void Exec(const std::string& sql, const std::string& table) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(table);
  }

  [[noreturn]] void Fail(const std::string& table) {
    throw Error(
        std::string("cannot write the catalogue: ") + (db_ ? sqlite3_errmsg(db_) : "out of memory"),
        target_, table);
  }

  std::string target_;
  sqlite3* db_ = nullptr;
};

}  // namespace

void WriteSqliteFile(const std::string& path, const std::vector<TableData>& tables) {
  namespace fs = std::filesystem;
  // A link, device, FIFO or folder at the target is never replaced by the catalogue.
  struct stat old {};
  // lstat looks at a link itself, where stat would report the file it points to.
  const bool exists = lstat(path.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode))
    throw Error("the target exists and is not a regular file; it is not replaced", path);
  // The same folder keeps both names on one file system, which rename needs.
  std::string pattern = path + ".tmp-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw Error("cannot create a temporary file beside the catalogue", path);
  // mkstemp makes the file private; a catalogue is for every user of the program, or keeps the
  // mode of the one it replaces.
  const mode_t mask = umask(0);
  // The mask can be read only by setting it, so the old one is put back at once.
  umask(mask);
  // With a mask of 022 a new catalogue gets mode 0644.
  fchmod(fd, exists ? old.st_mode & 07777 : 0666 & ~mask);
  close(fd);
  const std::string temp = pattern;
  try {
    Writer writer(path, temp);
    for (const TableData& table : tables) writer.Table(table);
    writer.Finish();
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) throw Error("cannot move the new catalogue into place: " + ec.message(), path);
  } catch (...) {
    // A failed removal is ignored so that the original exception reaches the caller.
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw;
  }
}

}  // namespace dao
