// Errors, field values and their conversions, and the column helpers of a table held in memory.
// Numbers are read and written in the C locale's form whatever the user's locale, because
// catalogue files carry them that way.
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/dao/dao.h"
#include "platform/dao/table_data.h"

namespace dao {
namespace {

std::string Describe(const std::string& message, const std::string& file, const std::string& table,
                     const std::string& field) {
  std::string where;
  if (!file.empty()) where += file;
  if (!table.empty()) where += (where.empty() ? "" : ", ") + std::string("table \"") + table + "\"";
  if (!field.empty()) where += (where.empty() ? "" : ", ") + std::string("field \"") + field + "\"";
  return where.empty() ? message : where + ": " + message;
}

// Takes the whole text or nothing: after trimming, from_chars must use up every remaining
// character. " 1.5 " gives 1.5, while "1,5" and "12 kg" fail, as do "inf" and "nan". Callers use
// out only when the result is true.
bool ParseNumber(std::string_view text, double& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars does not accept a leading plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

}  // namespace

// The base class is initialised first, so Describe reads the strings before they are moved into
// the members.
Error::Error(std::string message, std::string file, std::string table, std::string field)
    : std::runtime_error(Describe(message, file, table, field)),
      message_(std::move(message)),
      file_(std::move(file)),
      table_(std::move(table)),
      field_(std::move(field)) {}

bool IsNull(const Value& v) {
  return std::holds_alternative<Null>(v);
}

double ToDouble(const Value& v) {
  if (const double* d = std::get_if<double>(&v)) return *d;
  if (const std::string* s = std::get_if<std::string>(&v)) {
    double out = 0;
    if (ParseNumber(*s, out)) return out;
    throw Error("the value \"" + *s + "\" is not a number");
  }
  // Null is an error here and not zero, whereas ToText gives an empty string for it.
  throw Error("the field holds no value");
}

std::string ToText(const Value& v) {
  if (const std::string* s = std::get_if<std::string>(&v)) return *s;
  if (const double* d = std::get_if<double>(&v)) {
    char buffer[64];
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, *d, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
  }
  return {};
}

// Null equals no key, and neither does text that is not a number.
bool Equals(const Value& v, double key) {
  if (const double* d = std::get_if<double>(&v)) return *d == key;
  if (const std::string* s = std::get_if<std::string>(&v)) {
    double number = 0;
    return ParseNumber(*s, number) && number == key;
  }
  return false;
}

// Text is compared exactly, but a number is compared by value: the key "7.0" matches the number 7
// and not the text "7".
bool Equals(const Value& v, std::string_view key) {
  if (const std::string* s = std::get_if<std::string>(&v)) return *s == key;
  if (const double* d = std::get_if<double>(&v)) {
    double number = 0;
    return ParseNumber(key, number) && number == *d;
  }
  return false;
}

Field::Field(std::string name, Value value, std::string file, std::string table)
    : name_(std::move(name)),
      value_(std::move(value)),
      file_(std::move(file)),
      table_(std::move(table)) {}

double Field::AsDouble() const {
  try {
    return ToDouble(value_);
  } catch (const Error& e) {
    throw Error(e.what(), file_, table_, name_);
  }
}

std::string Field::AsText() const {
  return ToText(value_);
}

std::vector<Column> Recordset::Columns() const {
  std::vector<Column> columns;
  // Only the names are known here, so each column gets the type Any.
  for (std::string& name : FieldNames()) columns.push_back({std::move(name), ColumnType::Any});
  return columns;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Done by hand because std::tolower depends on the locale.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::optional<std::size_t> FindColumn(const std::vector<Column>& columns, std::string_view name) {
  // If two names differ only in case, the first column wins.
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (SameName(columns[i].name, name)) return i;
  return std::nullopt;
}

TableData ReadWholeTable(Recordset& recordset) {
  TableData table{recordset.Name(), recordset.Columns(), {}};
  recordset.MoveFirst();
  const Rows byField = recordset.GetRows(recordset.RecordCount());
  // Counted from what GetRows returned, so the loops below stay within it; no fields means no
  // rows.
  const std::size_t n = byField.empty() ? 0 : byField[0].size();
  // Rows get their full width first, then are filled by swapping the indexes: two fields of three
  // records become three rows of two values.
  table.rows.assign(n, std::vector<Value>(table.columns.size()));
  for (std::size_t f = 0; f < byField.size(); ++f)
    for (std::size_t r = 0; r < n; ++r) table.rows[r][f] = byField[f][r];
  return table;
}

}  // namespace dao
