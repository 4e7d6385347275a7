// Opening, closing and scanning the catalogue.
#include "fendrel/catalogue/catalogue.h"

#include <cmath>
#include <cstdio>

namespace fendrel {

// Opens the catalogue database, closes it together with its two recordsets, and turns table cells
// into checked values. ReadAllRows copies a recordset into memory, indexed by field and then row;
// RowNumber, RowLength and RowText each fetch one cell of that copy through At. The recordset is
// still passed along, but just for its name in error texts. A Null or unusable cell ends in a
// dao::Error that names the table, row and field.
void OpenCatalogue(CommandState& s) {
  s.CatalogueDatabase = dao::DBEngine.Workspaces(0).OpenDatabase(PluginPath(s, s.CatalogueDbPath));
}

// Recordsets are closed before the database they came from. Null pointers are skipped, so a second
// call or a half-opened catalogue does no harm.
void CloseCatalogue(CommandState& s) {
  if (s.LinkRecordset) s.LinkRecordset->Close();
  s.LinkRecordset.reset();
  if (s.PartRecordset) s.PartRecordset->Close();
  s.PartRecordset.reset();
  if (s.CatalogueDatabase) s.CatalogueDatabase->Close();
  s.CatalogueDatabase.reset();
}

// If one Close throws, the closes after it are not reached; the resets below still drop the
// remaining references.
void CloseCatalogueQuietly(CommandState& s) noexcept {
  try {
    CloseCatalogue(s);
  } catch (...) {
    // The error that stopped the command is the one the user is told about.
  }
  s.LinkRecordset.reset();
  s.PartRecordset.reset();
  s.CatalogueDatabase.reset();
}

dao::Rows ReadAllRows(dao::Recordset& rs) {
  if (rs.RecordCount() <= 0) return {};
  // DAO counts only the records visited so far, so the count is final after MoveLast. GetRows
  // reads from the current record, hence the move back.
  rs.MoveLast();
  const int n = rs.RecordCount();
  rs.MoveFirst();
  return rs.GetRows(n);
}

namespace {

// The errors below name the table once (dao::Error puts it in front), then the row and field.
const dao::Value& At(const dao::Recordset& rs, const dao::Rows& rows, int field, int row) {
  if (field < 0 || field >= static_cast<int>(rows.size()))
    throw dao::Error("the table has " + std::to_string(rows.size()) + " fields; field " +
                         std::to_string(field) + " is needed",
                     {}, rs.Name());
  const auto& column = rows[static_cast<std::size_t>(field)];
  if (row < 0 || row >= static_cast<int>(column.size()))
    throw dao::Error("the table has no row " + std::to_string(row + 1), {}, rs.Name());
  return column[static_cast<std::size_t>(row)];
}

// Rows are counted from 1 for the reader, fields from 0 as in the code: field 3, row 0 gives "row
// 1, field 3".
std::string RowAndField(int field, int row) {
  return "row " + std::to_string(row + 1) + ", field " + std::to_string(field);
}

}  // namespace

double RowNumber(const dao::Recordset& rs, const dao::Rows& rows, int field, int row) {
  const dao::Value& v = At(rs, rows, field, row);
  if (dao::IsNull(v))
    throw dao::Error(RowAndField(field, row) + ": no value (Null) where a number is needed", {},
                     rs.Name());
  try {
    // The conversion error is replaced by one that says which cell holds the text.
    return dao::ToDouble(v);
  } catch (const dao::Error&) {
    throw dao::Error(RowAndField(field, row) + ": \"" + dao::ToText(v) + "\" is not a number", {},
                     rs.Name());
  }
}

double CheckedLength(double value, bool zeroAllowed, const std::string& table,
                     const std::string& where) {
  // The upper limit itself is accepted, and 0 only with zeroAllowed; NaN and infinity are refused.
  const bool fits = std::isfinite(value) && (zeroAllowed ? value >= 0 : value > 0) &&
                    value <= kMaxCatalogueLength;
  if (fits) return value;
  char text[40];
  std::snprintf(text, sizeof text, "%g", value);
  throw dao::Error("table \"" + table + "\", " + where + ": " + text +
                       " is no length a mould part can have (" + (zeroAllowed ? "0" : "above 0") +
                       " to " + std::to_string(static_cast<int>(kMaxCatalogueLength)) + " mm)",
                   {}, table);
}

double RowLength(const dao::Recordset& rs, const dao::Rows& rows, int field, int row,
                 bool zeroAllowed) {
  return CheckedLength(RowNumber(rs, rows, field, row), zeroAllowed, rs.Name(),
                       "row " + std::to_string(row + 1) + ", field " + std::to_string(field));
}

std::string RowText(const dao::Recordset& rs, const dao::Rows& rows, int field, int row) {
  const dao::Value& v = At(rs, rows, field, row);
  if (dao::IsNull(v))
    throw dao::Error(RowAndField(field, row) + ": no value (Null) where a text is needed", {},
                     rs.Name());
  return dao::ToText(v);
}

}  // namespace fendrel
