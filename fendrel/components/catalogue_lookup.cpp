// The lookup skeleton shared by the component families: family tables, keyed reads, candidate
// lengths from a link table, their sort and the two selection rules.
#include "fendrel/components/catalogue_lookup.h"

#include <charconv>
#include <cmath>

#include "cad/check.h"
#include "fendrel/catalogue/catalogue.h"
#include "fendrel/core/message_numbers.h"
#include "fendrel/core/messages.h"
#include "platform/forms/model/backend.h"

namespace fendrel {
// Finds the catalogue rows that fit a component and picks a length from them. The table names in
// the command state say what to open; OpenSizeRows opens the tables and leaves the part and rule
// recordsets on the row of the wanted size, from which FieldValue reads. CollectCandidates gathers
// the lengths a link table offers for a size, SortCandidates puts them in order, and one of the
// two selection rules returns an index. Missing tables or rows are reported through
// BeepAndLeaveOut, and false tells the caller to give up the part.
std::string PlainNumber(double value) {
  if (value == 0) return "0";
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
  // Fifteen significant digits in scientific form, then written out without an exponent.
  char buf[64];
  // The output has no terminating zero, hence the string built up to res.ptr. Rounding to these
  // digits also turns 0.1 + 0.2 into 0.3.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  std::string sci(buf, res.ptr);
  std::string out;
  std::size_t pos = 0;
  if (sci[0] == '-') {
    out = "-";
    pos = 1;
  }
  const std::size_t e = sci.find('e');
  std::string digits;
  for (std::size_t i = pos; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::stoi(sci.substr(e + 1));
  const int point = exponent + 1;  // digits before the decimal point
  const int len = static_cast<int>(digits.size());
  // The three cases by example: 0.05 has digits 5 and point -1, giving "0." + "0" + "5"; 1200 has
  // digits 12 and point 4, so two zeros follow; 12.5 has digits 125 and point 2, so the point
  // falls inside.
  if (point <= 0)
    out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  else if (point >= len)
    out += digits + std::string(static_cast<std::size_t>(point - len), '0');
  else
    out += digits.substr(0, point) + "." + digits.substr(point);
  return out;
}

std::string KeyCriterion(std::string_view field, double value) {
  return std::string(field) + " = " + PlainNumber(value);
}

namespace {

std::string MessageText(CommandState& s, int message, std::string_view detail) {
  std::string text = Msg(s, message);
  if (!detail.empty()) text += " " + std::string(detail);
  return text;
}

}  // namespace

// Only shows the message; unlike BeepAndLeaveOut it adds nothing to SkippedParts.
void BeepAndShow(CommandState& s, int message, std::string_view detail) {
  forms::Beep();
  forms::MessageBox(MessageText(s, message, detail));
}

void BeepAndLeaveOut(CommandState& s, int message, std::string_view detail) {
  forms::Beep();
  const std::string text = MessageText(s, message, detail);
  // The list of parts left out says which part too: the message may not.
  s.SkippedParts.push_back(s.PartTable + (s.PartLinkTable.empty() ? "" : "/" + s.PartLinkTable) +
                           ": " + text);
  forms::MessageBox(text);
}

bool OpenPartTable(CommandState& s) {
  KX_CHECK(s.CatalogueDatabase, "OpenCatalogue runs before a family lookup");
  s.PartRecordset = s.CatalogueDatabase->OpenRecordset(s.PartTable, dao::kSnapshot);
  if (s.PartRecordset->RecordCount() < 1) {
    BeepAndLeaveOut(s, msg::kEmptyFamilyTable, "(" + s.PartTable + ")");
    return false;
  }
  return true;
}

// The part and link recordsets go into the command state, the rule database and recordset into the
// caller's RuleTables. An empty link or rule table name skips that table, and the first table
// without rows ends the opening.
bool OpenFamilyTables(CommandState& s, RuleTables& rule) {
  if (!OpenPartTable(s)) return false;
  if (!s.PartLinkTable.empty()) {
    s.LinkRecordset = s.CatalogueDatabase->OpenRecordset(s.PartLinkTable, dao::kSnapshot);
    if (s.LinkRecordset->RecordCount() < 1) {
      BeepAndLeaveOut(s, msg::kEmptyLinkTable, "(" + s.PartLinkTable + ")");
      return false;
    }
  }
  if (!s.RuleTable.empty()) {
    rule.RuleDatabase = dao::DBEngine.Workspaces(0).OpenDatabase(PluginPath(s, s.RuleDbPath));
    rule.RuleRecordset = rule.RuleDatabase->OpenRecordset(s.RuleTable, dao::kSnapshot);
    if (rule.RuleRecordset->RecordCount() < 1) {
      BeepAndLeaveOut(s, msg::kEmptyFamilyTable, "(" + s.RuleTable + ")");
      return false;
    }
  }
  return true;
}

// A successful search leaves the recordset on the row found, and later field reads depend on that
// position.
bool FindKeyedRow(CommandState& s, dao::Recordset& recordset, std::string_view keyField,
                  double size, int message) {
  const std::string criterion = KeyCriterion(keyField, size);
  recordset.FindFirst(criterion);
  if (!recordset.NoMatch()) return true;
  // The text says what is wrong; the table and the criterion in brackets say where.
  BeepAndLeaveOut(s, message, "(" + recordset.Name() + ", " + criterion + ")");
  return false;
}

// The rule recordset is used without a test, so RuleTable must be named before this is called.
bool OpenSizeRows(CommandState& s, RuleTables& rule, std::string_view keyField, double size) {
  if (!OpenFamilyTables(s, rule)) return false;
  if (!FindKeyedRow(s, *s.PartRecordset, keyField, size, msg::kNoCatalogueRow)) return false;
  return FindKeyedRow(s, *rule.RuleRecordset, "RD1", size, msg::kNoRuleRow);
}

double FieldValue(const dao::Recordset& recordset, std::string_view field) {
  // A part's diameters (D, D1, ...) are above 0; its other lengths, and the clearances and depths
  // of the rule tables (RD2, RP1, ...), may be 0.
  const bool zeroAllowed = field.empty() || field.front() != 'D';
  return CheckedLength(recordset.Fields(field).AsDouble(), zeroAllowed, recordset.Name(),
                       "field \"" + std::string(field) + "\" of the row for the size");
}

Candidates CollectCandidates(CommandState& s, double size, int column,
                             std::optional<int> companionColumn,
                             std::optional<CandidateFilter> filter) {
  KX_CHECK(s.LinkRecordset, "OpenFamilyTables opens the link table before candidates are read");
  const dao::Recordset& link = *s.LinkRecordset;
  const dao::Rows rows = ReadAllRows(*s.LinkRecordset);

  Candidates c;
  // Set from the request, not from the rows, so it holds even when no row matches.
  c.HasCompanions = companionColumn.has_value();
  const int n = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (int r = 0; r < n; ++r) {
    if (!dao::Equals(rows[0][static_cast<std::size_t>(r)], size)) continue;
    // Values and Companions grow together after both tests, so index j names the same row in each.
    if (filter && RowNumber(link, rows, filter->Column, r) != filter->Value) continue;
    c.Values.push_back(RowLength(link, rows, column, r));
    if (companionColumn)
      c.Companions.push_back(RowLength(link, rows, *companionColumn, r, /*zeroAllowed=*/true));
  }
  return c;
}

// Companions are passed along so that they stay paired with their values; without them the sort
// gets a null pointer.
void SortCandidates(Candidates& c) {
  ExchangeSort(c.Values, c.HasCompanions ? &c.Companions : nullptr);
}

// Needs ascending values, since the last match wins: for 20, 25, 30 and a limit of 27 it returns
// index 1. Among equal values it gives the last, and nothing if all exceed the limit.
std::optional<int> LargestNotAbove(const Candidates& c, double limit) {
  std::optional<int> last;
  for (int j = 0; j < c.Count(); ++j)
    if (c.Values[j] <= limit) last = j;
  return last;
}

// Also needs ascending values, as it stops at the first match: for 20, 25, 30 and a limit of 27 it
// returns index 2.
std::optional<int> SmallestNotBelow(const Candidates& c, double limit) {
  for (int j = 0; j < c.Count(); ++j)
    if (c.Values[j] >= limit) return j;
  return std::nullopt;
}

}  // namespace fendrel
