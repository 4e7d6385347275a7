// The steps that every component family's lookup shares: opening the family's catalogue, link and
// rule tables, keyed reads of a size's row, collecting the lengths a link table offers for a size,
// sorting them, and choosing one against a limit.
//
// Every value read here is in catalogue millimetres. A lookup that meets a problem in the catalogue
// (an empty table, a size without a row) beeps, shows a numbered message and returns false: the
// driver then abandons that one component and goes on with the next.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fendrel/core/command_state.h"
#include "fendrel/core/message_numbers.h"

namespace fendrel {

// A number as written inside a search criterion: shortest decimal form with at most 15 significant
// digits, "." whatever the locale, no exponent, no leading blank, "0." before fractions:
// 12 -> "12", 12.5 -> "12.5", 0.5 -> "0.5", -0.25 -> "-0.25".
std::string PlainNumber(double value);

// The criterion of the rows whose `field` equals `value`: "D1 = 12".
std::string KeyCriterion(std::string_view field, double value);

// The rule recordset of one lookup, with the rule database it was opened on; released when the
// lookup ends.
struct RuleTables {
  std::shared_ptr<dao::Database> RuleDatabase;
  std::shared_ptr<dao::Recordset> RuleRecordset;
};

// PartRecordset = PartTable. An empty table: beep, message 951 with the table in brackets, false.
bool OpenPartTable(CommandState& s);

// PartRecordset = PartTable; LinkRecordset = PartLinkTable and rule.RuleRecordset = RuleTable of a
// fresh open of the plug-in's folder + RuleDbPath, each only when its name is not empty. An empty
// catalogue or rule table: beep, message 951, false; an empty link table: beep, message 952, false;
// either message is followed by the table in brackets ("... (Z11_Link)").
// A missing file, table or field is a dao::Error for the command to report.
bool OpenFamilyTables(CommandState& s, RuleTables& rule);

// Positions `recordset` on the first row whose `keyField` equals `size` (criterion keyField + " = "
// + PlainNumber(size)). When no row matches: beep, the text of message `message` followed by the
// table and the criterion in brackets ("... (Z11, D1 = 20)"), false. Use msg::kNoCatalogueRow for
// catalogue tables and msg::kNoRuleRow for rule tables.
bool FindKeyedRow(CommandState& s, dao::Recordset& recordset, std::string_view keyField,
                  double size, int message);
// OpenFamilyTables, then PartRecordset on the row whose `keyField` is `size` and the rule
// recordset on the row whose RD1 is `size`. False after the message of an empty table or a
// missing row.
bool OpenSizeRows(CommandState& s, RuleTables& rule, std::string_view keyField, double size);

// The named field of the current row as a double (a dao::Error naming file, table and field when
// it holds no number).
double FieldValue(const dao::Recordset& recordset, std::string_view field);

// The lengths a link table offers for a size, with an optional companion value per length.
struct Candidates {
  std::vector<double> Values;
  std::vector<double> Companions;  // same length as Values when companions were collected
  bool HasCompanions = false;
  int Count() const { return static_cast<int>(Values.size()); }
};

// Only rows whose column `Column` equals `Value` are collected.
struct CandidateFilter {
  int Column = 0;
  double Value = 0;
};

// Every row of LinkRecordset (read whole with GetRows, in stored order) whose column 0 equals
// `size` and that passes the filter gives rows[column] as a candidate, and rows[companionColumn]
// as its companion. Columns are positions counted from 0. No capacity limit.
Candidates CollectCandidates(CommandState& s, double size, int column,
                             std::optional<int> companionColumn = std::nullopt,
                             std::optional<CandidateFilter> filter = std::nullopt);

// The candidates sorted ascending in place by ExchangeSort, companions moving with them.
void SortCandidates(Candidates& c);

// Index of the last sorted candidate not greater than limit; none when there is none.
std::optional<int> LargestNotAbove(const Candidates& c, double limit);
// Index of the first sorted candidate not less than limit; none when every one is below it.
std::optional<int> SmallestNotBelow(const Candidates& c, double limit);

// Beep, then the text of message `message` in an OK-only box with the default title, followed after
// a blank by `detail` when there is one (what the message is about: a table, a size, a length).
// A warning: the part is placed all the same.
void BeepAndShow(CommandState& s, int message, std::string_view detail = {});
// The same box for a part that is not placed: the run's list of parts left out names it too, so
// that the run does not end as complete.
void BeepAndLeaveOut(CommandState& s, int message, std::string_view detail = {});

}  // namespace fendrel
