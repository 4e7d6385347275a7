// The bill of materials of a drawing: one row per distinct CODE of the solids' "MOULD" records,
// in the order codes first appear by tag, with the quantity of solids carrying it. A row's
// position number is its 1-based index in that order; the plate drawings and the window's solid
// list show the same number, through BomPosition.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvex {

class Document;
struct BomCatalogue;

inline constexpr const char* kBomKeys[] = {"DESCRIPTION", "DIMENSION", "MATERIAL",
                                           "TREATMENT",   "SUPPLIER",  "CODE"};

struct BomRow {
  int position = 0;  // 1-based index of the row
  int quantity = 0;
  // The six texts in the order of kBomKeys, as the first solid's record writes them; only
  // DESCRIPTION may differ: where the solids of the code are described differently, it is their
  // common leading words, or (with none in common) all their descriptions joined by " / ".
  std::vector<std::string> texts;
  std::vector<int> tags;  // the solids of the row, by tag
  // Of all pieces together, from their volumes and the material's density; none where the
  // catalogue has no density for the material (or the rows were made without a catalogue).
  std::optional<double> massKg;
  // "cut to L" where the pieces are drawn shorter than the length the code orders (a return pin
  // drawn 131.5 long and ordered at 160); several lengths are listed with ", ".
  std::string note;

  const std::string& Text(const char* key) const;
  std::optional<double> UnitMassKg() const;  // the mean over the pieces
};

// A solid's last "MOULD" record counts; solids without one are not listed. Without a catalogue
// the rows carry no mass.
std::vector<BomRow> BillOfMaterials(const Document& doc);
std::vector<BomRow> BillOfMaterials(const Document& doc, const BomCatalogue& catalogue);

// Tag -> position number of every solid listed in the bill of materials.
std::map<int, int> BomPositions(const Document& doc);
// The position number of one solid; 0 when it has no "MOULD" record (or no such tag).
int BomPosition(const Document& doc, int tag);

// The order code as a buyer types it: the leading blanks of its numbers dropped ("Z41/ 8 x 160"
// becomes "Z41/8 x160"). The CODE column itself stays as the record writes it.
std::string TrimmedCode(const std::string& code);
// The drawn length where the DIMENSION "D 8 x 131.5" and the CODE "Z41/ 8 x 160" name one
// diameter with two lengths; none where they agree or the texts are of another form.
std::optional<std::string> CutToLength(const std::string& dimension, const std::string& code);
// A description that holds for all of `descriptions` (see BomRow::texts).
std::string CommonDescription(const std::vector<std::string>& descriptions);

}  // namespace korvex
