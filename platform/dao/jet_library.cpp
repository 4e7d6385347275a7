// Reading a Jet file in this process through mdbtools' libmdb; the Jet back end runs it in a
// bounded child (jet_database.cpp). The catalogue of the file is read once at open;
// each table is read whole through a handle of its own (mdb_clone_handle), because libmdb keeps
// one page buffer per handle. Numbers are decoded from the row's bytes, not from libmdb's text,
// which is written in the process locale and with six digits; a null is told from an empty text
// by cracking the row. A table that yields fewer rows than its header counts is reported as
// damaged rather than taken as complete.
#include <glib.h>
// glib first: mdbtools.h includes it inside extern "C".
#include <mdbtools.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/dao/jet_library.h"

namespace dao {
namespace {

constexpr int kOffsetMask = 0x1fff;
// A bound value other than a long text comes from the row's own page: a page of text, grown to
// UTF-8, fits this (libmdb's default bind size).
constexpr std::size_t kShortBindSize = 16384 + 1;
constexpr std::size_t kLongTextBindSize = std::size_t(1) << 20;

ColumnType TypeOf(int mdbType) {
  switch (mdbType) {
    case MDB_BOOL:
      return ColumnType::Boolean;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
      return ColumnType::Integer;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
      return ColumnType::Real;
    case MDB_DATETIME:
      return ColumnType::DateTime;
    case MDB_BINARY:
    case MDB_OLE:
      return ColumnType::Binary;
    default:
      return ColumnType::Text;
  }
}

std::uint64_t LittleEndian(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// A float as the decimal it was typed as (0.05, not 0.0500000007).
double FloatValue(const unsigned char* p) {
  const std::uint32_t bits = static_cast<std::uint32_t>(LittleEndian(p, 4));
  float f;
  std::memcpy(&f, &bits, sizeof f);
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, f).ptr;
  double d = f;
  std::from_chars(text, end, d);
  return d;
}

struct HandleCloser {
  void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableCloser {
  void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

class MdbFile final : public JetLibraryFile {
 public:
  explicit MdbFile(const std::string& file) : file_(file) {
    mdb_.reset(mdb_open(file.c_str(), MDB_NOFLAGS));
    if (!mdb_) throw Error("the file cannot be read as a Jet database", file);
    mdb_set_date_fmt(mdb_.get(), "%Y-%m-%d %H:%M:%S");
    mdb_set_shortdate_fmt(mdb_.get(), "%Y-%m-%d");
    if (!mdb_read_catalog(mdb_.get(), MDB_TABLE))
      throw Error("the file is damaged: its catalogue cannot be read", file);
    for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
      auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
      if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
        tables_.emplace_back(entry->object_name);
    }
  }

  const std::vector<std::string>& Tables() const override { return tables_; }

  TableData ReadTable(const std::string& name) override {
    std::unique_ptr<MdbHandle, HandleCloser> handle(mdb_clone_handle(mdb_.get()));
    if (!handle) throw Error("cannot open a second handle on the file", File(), name);
    MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(handle.get(), name.c_str());
    if (!entry) throw Error("the file has no such table", File(), name);
    std::unique_ptr<MdbTableDef, TableCloser> def(mdb_read_table(entry));
    if (!def || !mdb_read_columns(def.get()))
      throw Error("the file is damaged: the table's definition cannot be read", File(), name);

    TableData table;
    table.name = name;
    const unsigned columnCount = def->num_cols;
    std::vector<MdbColumn*> columns(columnCount);
    // libmdb writes a bound value with the handle's bind size as the limit, and cuts longer
    // ones silently: long texts get a large buffer, and a text that fills it is refused below.
    mdb_set_bind_size(handle.get(), kLongTextBindSize);
    std::vector<std::vector<char>> buffers(columnCount);
    std::vector<int> lengths(columnCount);
    for (unsigned i = 0; i < columnCount; ++i) {
      columns[i] = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
      const bool longText = columns[i]->col_type == MDB_MEMO;
      buffers[i].assign(longText ? kLongTextBindSize + 1 : kShortBindSize, '\0');
      table.columns.push_back({columns[i]->name, TypeOf(columns[i]->col_type)});
      mdb_bind_column(def.get(), int(i) + 1, buffers[i].data(), &lengths[i]);
    }

    mdb_rewind_table(def.get());
    std::vector<MdbField> fields(MDB_MAX_COLS);
    while (mdb_fetch_row(def.get())) {
      // mdb_fetch_row leaves the row's page in pg_buf and cur_row one past the row.
      int start = 0;
      size_t size = 0;
      if (def->cur_row == 0 ||
          mdb_find_row(handle.get(), int(def->cur_row) - 1, &start, &size) != 0)
        throw Error("the file is damaged: a row cannot be located", File(), name);
      const int cracked = mdb_crack_row(def.get(), start & kOffsetMask, size, fields.data());
      if (cracked < 0 || unsigned(cracked) < columnCount)
        throw Error("the file is damaged: a row cannot be decoded", File(), name);
      for (unsigned c = 0; c < columnCount; ++c)
        if (columns[c]->col_type == MDB_MEMO &&
            std::strlen(buffers[c].data()) >= kLongTextBindSize - 1)
          throw Error("a long text is longer than " + std::to_string(kLongTextBindSize - 1) +
                          " bytes and cannot be read whole",
                      File(), name, columns[c]->name);
      std::vector<Value> row(columnCount);
      std::vector<bool> isNull(columnCount, true);
      std::vector<std::size_t> longLength(columnCount, 0);
      for (unsigned k = 0; k < columnCount; ++k) {
        const MdbField& f = fields[k];
        if (f.colnum < 0 || unsigned(f.colnum) >= columnCount) continue;
        isNull[f.colnum] = f.is_null;
        // A long value's length stands in its 12-byte header on the row's page.
        if (columns[f.colnum]->col_type == MDB_OLE && !f.is_null && f.siz >= MDB_MEMO_OVERHEAD &&
            f.start >= 0 && f.start + f.siz <= int(sizeof handle->pg_buf))
          longLength[f.colnum] = LittleEndian(handle->pg_buf + f.start, 4) & 0x3fffffff;
        row[f.colnum] = Decode(*handle, *columns[f.colnum], f, buffers[f.colnum].data());
        if (std::holds_alternative<Null>(row[f.colnum]) && !f.is_null)
          throw Error("the file is damaged: a value lies outside its row", File(), name,
                      columns[f.colnum]->name);
      }
      // Long values live on other pages; read them after the row's own page is done with.
      for (unsigned c = 0; c < columnCount; ++c) {
        if (columns[c]->col_type == MDB_OLE && !isNull[c]) {
          size_t length = 0;
          void* bytes = mdb_ole_read_full(handle.get(), columns[c], &length);
          row[c] = bytes ? std::string(static_cast<const char*>(bytes), length) : std::string();
          g_free(bytes);
          if (length != longLength[c])
            throw Error("the file is damaged: a long value cannot be read whole", File(), name,
                        columns[c]->name);
        }
      }
      table.rows.push_back(std::move(row));
    }
    if (table.rows.size() != def->num_rows)
      throw Error("the file is damaged: the table holds " + std::to_string(def->num_rows) +
                      " rows but only " + std::to_string(table.rows.size()) + " can be read",
                  File(), name);
    return table;
  }

 private:
  const std::string& File() const { return file_; }

  // Null{} for a value that is not null but cannot be decoded from the page.
  static Value Decode(const MdbHandle& mdb, const MdbColumn& column, const MdbField& f,
                      const char* bound) {
    if (column.col_type == MDB_BOOL) return f.is_null ? 0.0 : 1.0;  // the null bit is the value
    if (f.is_null) return Null{};
    const unsigned char* p = mdb.pg_buf + f.start;
    const bool inPage = f.start >= 0 && f.siz >= 0 && f.start + f.siz <= int(sizeof mdb.pg_buf);
    auto fixed = [&](int bytes) { return inPage && f.siz >= bytes; };
    switch (column.col_type) {
      case MDB_BYTE:
        if (fixed(1)) return double(p[0]);
        break;
      case MDB_INT:
        if (fixed(2)) return double(std::int16_t(LittleEndian(p, 2)));
        break;
      case MDB_LONGINT:
        if (fixed(4)) return double(std::int32_t(LittleEndian(p, 4)));
        break;
      case MDB_MONEY:
        if (fixed(8)) return double(std::int64_t(LittleEndian(p, 8))) / 10000.0;
        break;
      case MDB_FLOAT:
        if (fixed(4)) return FloatValue(p);
        break;
      case MDB_DOUBLE:
        if (fixed(8)) {
          const std::uint64_t bits = LittleEndian(p, 8);
          double d;
          std::memcpy(&d, &bits, sizeof d);
          return d;
        }
        break;
      case MDB_NUMERIC: {
        double d = 0;
        const std::string text(bound);
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
        if (ec == std::errc() && end == text.data() + text.size()) return d;
        return text;
      }
      case MDB_BINARY:
        if (inPage) return std::string(reinterpret_cast<const char*>(p), f.siz);
        break;
      case MDB_OLE:
        return std::string();  // filled in by the caller
      default:
        return std::string(bound);
    }
    return Null{};
  }

  std::string file_;
  std::vector<std::string> tables_;
  std::unique_ptr<MdbHandle, HandleCloser> mdb_;
};

}  // namespace

std::unique_ptr<JetLibraryFile> OpenJetLibraryFile(const std::string& file) {
  return std::make_unique<MdbFile>(file);
}

}  // namespace dao
