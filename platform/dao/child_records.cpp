// A plain length-prefixed encoding: the child and its parent are the same program on the same
// machine, so numbers go as their bytes. Reading stops at the first record that does not fit.
#include "platform/dao/child_records.h"

#include <cstring>
#include <optional>

namespace dao {
namespace {

// Turns table lists, tables and errors into framed byte records and back. The three writers build
// a payload and Framed puts the header before it; ParseRecords takes the frames apart and
// ReadRecord decodes each payload through a Reader that keeps only the unread rest. The bytes do
// not name their fields, so each read must follow the order and the integer widths of the matching
// write.
enum Tag : char { kNull = 0, kNumber = 1, kText = 2 };

template <typename T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutText(std::string& out, std::string_view text) {
  Put<std::uint64_t>(out, text.size());
  out.append(text);
}

std::string Framed(RecordKind kind, std::uint32_t index, const std::string& payload) {
  std::string out;
  // The header takes 13 bytes: 1 for the kind, 4 for the index and 8 for the payload's length. A
  // list holding just the table "A" has a payload of 8 + 8 + 1 = 17 bytes, so its record is 30
  // bytes long.
  out.reserve(payload.size() + 13);
  Put(out, static_cast<char>(kind));
  Put(out, index);
  Put<std::uint64_t>(out, payload.size());
  out.append(payload);
  return out;
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return bytes_.empty(); }
  template <typename T>
  bool Get(T& value) {
    if (bytes_.size() < sizeof value) return false;
    // Copied rather than read through a cast pointer, since a value can start at an odd offset
    // after a text.
    std::memcpy(&value, bytes_.data(), sizeof value);
    bytes_.remove_prefix(sizeof value);
    return true;
  }
  bool GetText(std::string& text) {
    std::uint64_t size = 0;
    std::string_view bytes;
    // A failure may leave the length already consumed, so the callers give up on the whole payload
    // instead of trying again.
    if (!Get(size) || !GetBytes(size, bytes)) return false;
    text.assign(bytes);
    return true;
  }
  bool GetBytes(std::uint64_t size, std::string_view& out) {
    if (size > bytes_.size()) return false;
    out = bytes_.substr(0, size);
    bytes_.remove_prefix(size);
    return true;
  }
  // A count of items of at least `smallest` bytes each that the rest can hold.
  bool GetCount(std::uint64_t& count, std::size_t smallest) {
    // Bounds the count before the callers resize by it, so a damaged count cannot ask for far more
    // items than the bytes could hold. Dividing avoids the overflow a multiplication could have:
    // with 20 bytes left and items of at least 9, a count of 2 passes and 3 fails.
    return Get(count) && count <= bytes_.size() / smallest;
  }

 private:
  std::string_view bytes_;
};

bool ReadTable(Reader& in, TableData& table) {
  std::uint64_t columns = 0, rows = 0;
  // A column takes at least 9 bytes: the 8-byte length of its name and one byte for its type.
  if (!in.GetText(table.name) || !in.GetCount(columns, 9)) return false;
  table.columns.resize(columns);
  for (Column& c : table.columns) {
    char type = 0;
    if (!in.GetText(c.name) || !in.Get(type)) return false;
    c.type = static_cast<ColumnType>(type);
  }
  // Each value takes at least its tag byte, so a row needs at least as many bytes as there are
  // columns. Without columns the divisor is 1, which avoids dividing by zero.
  if (!in.GetCount(rows, columns ? columns : 1)) return false;
  table.rows.resize(rows);
  for (auto& row : table.rows) {
    row.resize(columns);
    for (Value& v : row) {
      char tag = 0;
      if (!in.Get(tag)) return false;
      if (tag == kNumber) {
        double d = 0;
        if (!in.Get(d)) return false;
        v = d;
      } else if (tag == kText) {
        std::string text;
        if (!in.GetText(text)) return false;
        v = std::move(text);
      } else if (tag != kNull) {
        // A null tag needs no work, because a resized row already holds Null, the variant's first
        // alternative.
        return false;
      }
    }
  }
  return in.AtEnd();
}

std::optional<ChildRecord> ReadRecord(char kind, std::uint32_t index, std::string_view payload) {
  Reader in(payload);
  ChildRecord r;
  r.kind = static_cast<RecordKind>(kind);
  r.index = index;
  switch (r.kind) {
    case RecordKind::Tables: {
      std::uint64_t count = 0;
      if (!in.GetCount(count, 8)) return std::nullopt;
      r.tables.resize(count);
      for (std::string& name : r.tables)
        if (!in.GetText(name)) return std::nullopt;
      break;
    }
    case RecordKind::Table:
      if (!ReadTable(in, r.table)) return std::nullopt;
      break;
    case RecordKind::Error:
      if (!in.GetText(r.message) || !in.GetText(r.field)) return std::nullopt;
      break;
    default:
      return std::nullopt;
  }
  // Leftover bytes mean the payload does not match its kind, so the record is refused.
  if (!in.AtEnd()) return std::nullopt;
  return r;
}

}  // namespace

std::string TablesRecord(const std::vector<std::string>& tables) {
  std::string payload;
  Put<std::uint64_t>(payload, tables.size());
  for (const std::string& name : tables) PutText(payload, name);
  return Framed(RecordKind::Tables, kWholeFile, payload);
}

// Row lengths are not stored: ReadTable takes as many values per row as there are columns, so
// every row must have exactly that many or the values after it shift.
std::string TableRecord(std::uint32_t index, const TableData& table) {
  std::string payload;
  PutText(payload, table.name);
  Put<std::uint64_t>(payload, table.columns.size());
  for (const Column& c : table.columns) {
    PutText(payload, c.name);
    Put(payload, static_cast<char>(c.type));
  }
  Put<std::uint64_t>(payload, table.rows.size());
  for (const auto& row : table.rows)
    for (const Value& v : row) {
      if (const double* d = std::get_if<double>(&v)) {
        Put(payload, static_cast<char>(kNumber));
        Put(payload, *d);
      } else if (const std::string* s = std::get_if<std::string>(&v)) {
        Put(payload, static_cast<char>(kText));
        PutText(payload, *s);
      } else {
        Put(payload, static_cast<char>(kNull));
      }
    }
  return Framed(RecordKind::Table, index, payload);
}

std::string ErrorRecord(std::uint32_t index, const std::string& message, const std::string& field) {
  std::string payload;
  PutText(payload, message);
  PutText(payload, field);
  return Framed(RecordKind::Error, index, payload);
}

std::vector<ChildRecord> ParseRecords(std::string_view bytes) {
  std::vector<ChildRecord> records;
  Reader in(bytes);
  while (!in.AtEnd()) {
    char kind = 0;
    std::uint32_t index = 0;
    std::uint64_t size = 0;
    std::string_view payload;
    // The payload is a view into the caller's bytes; ReadRecord copies what it keeps, so the
    // records outlive them.
    if (!in.Get(kind) || !in.Get(index) || !in.Get(size) || !in.GetBytes(size, payload)) break;
    auto record = ReadRecord(kind, index, payload);
    // A complete frame with a payload that does not decode ends the parse too; the records before
    // it are kept.
    if (!record) break;
    records.push_back(std::move(*record));
  }
  return records;
}

}  // namespace dao
