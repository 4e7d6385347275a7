// The bill of materials of a drawing: one row per distinct CODE of the solids' "MOULD" records,
// in the order codes first appear by tag, with the quantity of solids carrying it.
#pragma once

#include <string>
#include <vector>

namespace korvex {

class Document;

inline constexpr const char* kBomKeys[] = {"DESCRIPTION", "DIMENSION", "MATERIAL",
                                           "TREATMENT",   "SUPPLIER",  "CODE"};

struct BomRow {
  int quantity = 0;
  std::vector<std::string> texts;  // the six texts in the order of kBomKeys
};

// A solid's last "MOULD" record counts; solids without one are not listed.
std::vector<BomRow> BillOfMaterials(const Document& doc);

}  // namespace korvex
