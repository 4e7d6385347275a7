// Data access objects over the catalogue files: DBEngine.Workspaces(0).OpenDatabase, snapshot
// recordsets, whole-table reads with GetRows and keyed reads with FindFirst.
//
// Files: a path may use "\" or "/" separators. A Jet file at the path is read through mdbtools;
// where there is none, the SQLite file of the same name with the extension ".sqlite" is used.
// Nothing is ever written to either. A catalogue folder the user chose stands in for the "DB"
// folder (catalogue_folder.h).
//
// Errors (missing file, table or field, a damaged file, a criterion of another form, a field
// without a value read as a number) are dao::Error, whose message names the file, table and field.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dao {

class Error : public std::runtime_error {
 public:
  Error(std::string message, std::string file = {}, std::string table = {}, std::string field = {});
  const std::string& Message() const { return message_; }  // without the place
  const std::string& File() const { return file_; }
  const std::string& Table() const { return table_; }
  const std::string& Field() const { return field_; }

 private:
  std::string message_, file_, table_, field_;
};

// A field's value: Null, a number or a text (the bytes, for a column of type Binary).
struct Null {};
using Value = std::variant<Null, double, std::string>;

bool IsNull(const Value& v);
// A number, or a text that reads as a number in the C locale. Throws Error for Null or other text
// (the caller adds where it came from; see Field::AsDouble).
double ToDouble(const Value& v);
std::string ToText(const Value& v);
// Value comparison as the catalogue readers use it: numbers numerically, texts as texts, a number
// and a text by the text's number.
bool Equals(const Value& v, double key);
bool Equals(const Value& v, std::string_view key);

class Field {
 public:
  Field(std::string name, Value value, std::string file, std::string table);
  const std::string& Name() const { return name_; }
  const Value& GetValue() const { return value_; }
  // Throws Error naming file, table and field when the value is Null or not a number.
  double AsDouble() const;
  std::string AsText() const;

 private:
  std::string name_;
  Value value_;
  std::string file_, table_;
};

// GetRows result: rows[field][row], as DAO's two-dimensional array (field position first). It
// always holds one entry per field, also when no row is returned.
using Rows = std::vector<std::vector<Value>>;

// The declared kind of a column, as far as the file tells it (Any: no declared type). Values
// carry their own kind; this serves copying a table into another file with its column types.
enum class ColumnType { Any, Integer, Real, Text, Boolean, DateTime, Binary };
struct Column {
  std::string name;
  ColumnType type = ColumnType::Any;
};

inline constexpr int kSnapshot = 4;

class Recordset {
 public:
  virtual ~Recordset() = default;
  virtual const std::string& Name() const = 0;
  virtual int RecordCount() const = 0;
  virtual void MoveFirst() = 0;
  virtual void MoveLast() = 0;
  virtual void MoveNext() = 0;
  virtual bool Eof() const = 0;
  // Rows from the current one on, at most n; the current row moves past them.
  virtual Rows GetRows(int n) = 0;
  // Criteria: "Field = number", optionally joined by "And" ("D = 8 And L = 30"). Parsed and
  // evaluated here, never handed to SQL; field names are checked against the table. Positions on
  // the first matching row; with no match NoMatch() is true and the position is unchanged.
  virtual void FindFirst(std::string_view criteria) = 0;
  virtual bool NoMatch() const = 0;
  // The field of the current row; throws Error for an unknown field or when there is no current
  // row.
  virtual Field Fields(std::string_view name) const = 0;
  virtual std::vector<std::string> FieldNames() const = 0;
  // The columns with their declared types; the default gives FieldNames() with type Any.
  virtual std::vector<Column> Columns() const;
  virtual void Close() = 0;
};

class Database {
 public:
  virtual ~Database() = default;
  virtual const std::string& Name() const = 0;  // the file actually read
  // Throws Error for a table that is not in the file, or a kind other than kSnapshot.
  virtual std::shared_ptr<Recordset> OpenRecordset(std::string_view table,
                                                   int kind = kSnapshot) = 0;
  virtual std::vector<std::string> TableNames() const = 0;
  virtual void Close() = 0;
};

class Workspace {
 public:
  // The file the plug-in names, or its stand-in in the catalogue folder the user chose
  // (catalogue_folder.h).
  std::shared_ptr<Database> OpenDatabase(const std::string& path);
};

// Exactly the file named, whatever folder the user chose: for tools given a file to check or copy.
std::shared_ptr<Database> OpenDatabaseFile(const std::string& path);

class Engine {
 public:
  Workspace& Workspaces(int index);
};

// DBEngine, as the plug-in writes it: dao::DBEngine.Workspaces(0).OpenDatabase(path).
extern Engine DBEngine;

}  // namespace dao
