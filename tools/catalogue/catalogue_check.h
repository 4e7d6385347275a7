// The consistency a catalogue must have so that every size of table "Mould" builds every mould
// type with no component abandoned and no plate or hole overlapping another: every key of a size
// has its rows in the family, link and rule tables; every position lies inside the plates it
// crosses (and outside those it must miss); for every plate thickness the size offers, the
// lookups of the plug-in find a fitting length without a warning or question; and the ejector
// stack leaves room for the ejection stroke. docs/catalogue.md lists the rules.
#pragma once

#include <string>
#include <vector>

namespace catalogue {

struct Finding {
  bool failure = true;  // false: a note that does not make the catalogue unusable
  std::string text;     // names the table, row and field concerned
};

struct CheckLimits {
  double edge = 2;        // least material between a hole and a plate edge, mm
  double wall = 2;        // least material between two holes, mm
  double minStroke = 10;  // least ejection stroke left above the ejector plates, mm
};

// Reads both files through the DAO (Jet or SQLite). Unreadable files or tables are findings too.
std::vector<Finding> CheckCatalogue(const std::string& catalogueFile, const std::string& ruleFile,
                                    const CheckLimits& limits = {});

}  // namespace catalogue
