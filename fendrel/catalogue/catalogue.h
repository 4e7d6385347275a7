// The catalogue database: opening and closing it, and the whole-table scan that the size list, the
// "Mould" row and the plate thickness tables are read with.
#pragma once

#include <string>
#include <vector>

#include "fendrel/core/command_state.h"

namespace fendrel {

// CatalogueDatabase = the plug-in's folder followed by CatalogueDbPath, opened afresh (the previous
// reference is replaced). A missing or unreadable file is a dao::Error naming it.
void OpenCatalogue(CommandState& s);

// Closes LinkRecordset, PartRecordset and CatalogueDatabase, in that order, and drops them.
void CloseCatalogue(CommandState& s);

// The same, for a command that stops on an error: whatever is open is closed, nothing is thrown.
void CloseCatalogueQuietly(CommandState& s) noexcept;

// Every row of the recordset (rows[field][row], stored order): MoveLast, RecordCount, MoveFirst,
// GetRows. Empty when the table holds no rows.
dao::Rows ReadAllRows(dao::Recordset& rs);

// Field `field` of row `row` as a number; a missing field, a Null or a value that is not a number
// is a dao::Error naming the table, the row (counted from 1) and the field position, each once.
double RowNumber(const dao::Recordset& rs, const dao::Rows& rows, int field, int row);
// As RowNumber, for a size, thickness, pitch or length: above 0 (0 too when `zeroAllowed`) and
// at most kMaxCatalogueLength; anything else is a dao::Error naming table, row and field.
inline constexpr double kMaxCatalogueLength = 100000;  // mm: the model's extent
double RowLength(const dao::Recordset& rs, const dao::Rows& rows, int field, int row,
                 bool zeroAllowed = false);
// The check of RowLength on a value already read; `where` says which row and field it is.
double CheckedLength(double value, bool zeroAllowed, const std::string& table,
                     const std::string& where);
// Field `field` of row `row` as text; a Null (a size code left empty, say) is such an error too.
std::string RowText(const dao::Recordset& rs, const dao::Rows& rows, int field, int row);

// Ascending exchange sort in place, the one every reader of a link table uses: n - 1 passes over
// all adjacent pairs, swapping a pair when the left one is greater than or EQUAL to the right one.
// Equal values are all kept; `companions` (as long as `values`), when given, move with their
// values, so the order of equal values' companions follows exactly this rule.
void ExchangeSort(std::vector<double>& values, std::vector<double>* companions = nullptr);

}  // namespace fendrel
