// The SQLite back end. The file is opened read-only and immutable (no lock, no journal, nothing
// written beside it). Table and column names come from the file's own schema; the only name that
// is ever put into SQL text is one read from sqlite_master, quoted as an identifier.
#include <sqlite3.h>

#include <string>

#include "platform/dao/file_database.h"
#include "platform/dao/sqlite_identifier.h"

namespace dao {
namespace {

// A file: URI for the path, so that "immutable" can be asked for; every byte that is not plainly
// safe in a URI path is percent-encoded.
std::string ImmutableUri(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file:";
  // Bytes are taken as unsigned so that those above 127, as in UTF-8 names, still give digit
  // indexes from 0 to 15. A question mark, 0x3F, becomes %3F; left bare it would end the path and
  // start the query part.
  for (unsigned char c : path) {
    const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (safe) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri + "?mode=ro&immutable=1";
}

// Looks for parts of the declared type in a fixed order, the first hit deciding: varchar(20) is
// raised to VARCHAR(20) and found by CHAR, while DATETIME stops at DATE. The result only labels
// the column; ColumnValue goes by what the cell itself stores, so the two can differ.
ColumnType TypeOfDeclaration(std::string declared) {
  for (char& c : declared)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  auto has = [&](const char* part) { return declared.find(part) != std::string::npos; };
  if (declared.empty()) return ColumnType::Any;
  if (has("BOOL")) return ColumnType::Boolean;
  if (has("DATE") || has("TIME")) return ColumnType::DateTime;
  if (has("INT")) return ColumnType::Integer;
  if (has("CHAR") || has("CLOB") || has("TEXT")) return ColumnType::Text;
  if (has("BLOB")) return ColumnType::Binary;
  if (has("REAL") || has("FLOA") || has("DOUB") || has("NUM") || has("DEC") || has("MONEY") ||
      has("CURRENCY"))
    return ColumnType::Real;
  return ColumnType::Any;
}

class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql, const std::string& file,
            const std::string& table) {
    // A failed prepare leaves stmt_ null, so nothing is leaked when the throw skips the
    // destructor.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
      throw Error(std::string("the file cannot be read as SQLite: ") + sqlite3_errmsg(db), file,
                  table);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

class SqliteDatabase final : public FileDatabase {
 public:
  explicit SqliteDatabase(const std::string& file) : FileDatabase(file) {
    const int rc = sqlite3_open_v2(ImmutableUri(file).c_str(), &db_,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
      // SQLite usually hands out a handle even when opening fails, and it must be closed. The
      // message is copied first because its text belongs to that handle; without a handle, only
      // the result code can be put into words.
      const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw Error("the file cannot be opened: " + message, file);
    }
    // When a constructor throws, its own class's destructor does not run, so the connection is
    // closed here. SQLite reads the file lazily, so a file of another format may show itself only
    // at this first query.
    try {
      ReadTableList();
    } catch (...) {
      sqlite3_close(db_);
      db_ = nullptr;
      throw;
    }
  }

  // After Close db_ is null, and sqlite3_close does nothing with null.
  ~SqliteDatabase() override { sqlite3_close(db_); }

 protected:
  std::shared_ptr<const TableData> ReadTable(std::size_t, const std::string& name) override {
    TableData table;
    table.name = name;
    {
      Statement info(db_, "SELECT name, type FROM pragma_table_info(?1)", File(), name);
      sqlite3_bind_text(info.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
      int rc;
      while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
        table.columns.push_back({column ? column : "", TypeOfDeclaration(type ? type : "")});
      }
      Check(rc, name);
    }
    // Stored order: by rowid where the table has one.
    const std::string select = "SELECT * FROM " + QuoteIdentifier(name);
    sqlite3_stmt* ordered = nullptr;
    // Preparing is enough to learn whether the table has a rowid: for a WITHOUT ROWID table the
    // column is unknown, compiling fails and the plain SELECT is used.
    const bool byRowid = sqlite3_prepare_v2(db_, (select + " ORDER BY _rowid_").c_str(), -1,
                                            &ordered, nullptr) == SQLITE_OK;
    sqlite3_finalize(ordered);
    Statement rows(db_, byRowid ? select + " ORDER BY _rowid_" : select, File(), name);
    const int n = sqlite3_column_count(rows.get());
    // Cells are paired with columns by position alone, so unequal counts would put values under
    // the wrong names.
    if (n != static_cast<int>(table.columns.size()))
      throw Error("the table's columns do not match its schema", File(), name);
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
      std::vector<Value> row;
      row.reserve(n);
      for (int i = 0; i < n; ++i) row.push_back(ColumnValue(rows.get(), i));
      table.rows.push_back(std::move(row));
    }
    // The loop also ends on an error; without this check a table cut short by a damaged page would
    // pass for complete.
    Check(rc, name);
    return std::make_shared<const TableData>(std::move(table));
  }

  void CloseFile() override {
    // A Statement lives within one call, so none is left to keep the connection open.
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  static Value ColumnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
      case SQLITE_INTEGER:
        // Whole numbers stay exact as doubles up to 2^53 in magnitude.
        return static_cast<double>(sqlite3_column_int64(stmt, i));
      case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, i);
      case SQLITE_TEXT:
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                           sqlite3_column_bytes(stmt, i));
      case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        // SQLite returns a null pointer for a zero-length blob, which becomes an empty string and
        // stays distinct from Null.
        return std::string(bytes ? bytes : "", sqlite3_column_bytes(stmt, i));
      }
      default:
        return Null{};
    }
  }

  void Check(int rc, const std::string& table) const {
    if (rc != SQLITE_DONE)
      throw Error(std::string("the file is damaged or unreadable: ") + sqlite3_errmsg(db_), File(),
                  table);
  }

  void ReadTableList() {
    // In LIKE a bare underscore matches any one character; escaped, it drops SQLite's own tables
    // such as sqlite_sequence but keeps one called sqliteX.
    Statement list(db_,
                   "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                   "'sqlite\\_%' ESCAPE '\\' ORDER BY rowid",
                   File(), "");
    std::vector<std::string> tables;
    int rc;
    while ((rc = sqlite3_step(list.get())) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0));
      if (name) tables.emplace_back(name);
    }
    Check(rc, "");
    SetTables(std::move(tables));
  }

  sqlite3* db_ = nullptr;
};

}  // namespace

std::shared_ptr<Database> OpenSqliteDatabase(const std::string& file) {
  return std::make_shared<SqliteDatabase>(file);
}

}  // namespace dao
