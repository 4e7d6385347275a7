// Bill of materials from the "MOULD" records: the rows, their positions, descriptions, masses and
// cut-to notes (the files are written by bom_files.cpp).
#include "korvex/io/bom.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>

#include "korvex/host/document.h"
#include "korvex/io/bom_catalogue.h"
#include "korvex/modeller/shapes.h"

namespace korvex {
namespace {

// Turns the records of a drawing's solids into numbered rows, one per distinct CODE. A single
// grouping pass fixes each row's number, texts, quantity and solids; the full bill then works out
// the description, the cut-to note and, where a density is known, the mass from those solids.
// Position lookups run the same grouping and nothing more, which is why their numbers agree with
// the bill's. The text helpers at the end work on strings alone.
std::string TextOf(const AttributeData& record, const char* key) {
  const std::string* text = record.Text(key);
  return text ? *text : std::string();
}

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The rows and, for each, its solids (in tag order).
struct Grouped {
  std::vector<BomRow> rows;
  std::vector<std::vector<const SolidEntity*>> solids;
};

// The solids are kept as plain pointers, so the document must hold on to them while the result is
// in use.
Grouped Group(const Document& doc) {
  Grouped g;
  std::map<std::string, std::size_t> byCode;
  for (const SolidPtr& s : doc.Solids()) {
    const AttributeData* record = s->MouldRecord();
    if (!record) continue;
    // The row count is taken before a new row is added, so it is that row's index: with two rows
    // present, a new CODE gets index 2 and position 3. Records without a CODE read as the empty
    // text and share one row.
    auto [it, isNew] = byCode.emplace(TextOf(*record, "CODE"), g.rows.size());
    if (isNew) {
      BomRow row;
      row.position = static_cast<int>(g.rows.size()) + 1;
      for (const char* k : kBomKeys) row.texts.push_back(TextOf(*record, k));
      g.rows.push_back(std::move(row));
      g.solids.emplace_back();
    }
    BomRow& row = g.rows[it->second];
    ++row.quantity;
    row.tags.push_back(s->tag);
    g.solids[it->second].push_back(s.get());
  }
  return g;
}

void Describe(BomRow& row, const std::vector<const SolidEntity*>& solids) {
  std::vector<std::string> descriptions, cuts;
  for (const SolidEntity* s : solids) {
    const AttributeData* r = s->MouldRecord();
    descriptions.push_back(TextOf(*r, "DESCRIPTION"));
    const auto cut = CutToLength(TextOf(*r, "DIMENSION"), TextOf(*r, "CODE"));
    if (cut && std::find(cuts.begin(), cuts.end(), *cut) == cuts.end()) cuts.push_back(*cut);
  }
  // Slot 0 is DESCRIPTION in kBomKeys; with the keys in another order this would overwrite a
  // different text.
  row.texts[0] = CommonDescription(descriptions);
  for (const std::string& cut : cuts) row.note += (row.note.empty() ? "cut to " : ", ") + cut;
}

}  // namespace

const std::string& BomRow::Text(const char* key) const {
  // Compares characters, not pointers, so the key may come from any string. An unknown key is a
  // programming error, hence the logic_error.
  for (std::size_t i = 0; i < std::size(kBomKeys); ++i)
    if (std::string_view(kBomKeys[i]) == key) return texts.at(i);
  throw std::logic_error(std::string("BomRow::Text: no bill-of-materials key ") + key);
}

std::optional<double> BomRow::UnitMassKg() const {
  if (!massKg || quantity <= 0) return std::nullopt;
  return *massKg / quantity;
}

std::vector<BomRow> BillOfMaterials(const Document& doc) {
  return BillOfMaterials(doc, BomCatalogue{});
}

std::vector<BomRow> BillOfMaterials(const Document& doc, const BomCatalogue& catalogue) {
  Grouped g = Group(doc);
  for (std::size_t i = 0; i < g.rows.size(); ++i) {
    BomRow& row = g.rows[i];
    Describe(row, g.solids[i]);
    const auto density = catalogue.Density(row.Text("MATERIAL"));  // kg/dm³
    if (!density) continue;
    double cubicMetres = 0;
    for (const SolidEntity* s : g.solids[i]) cubicMetres += shapes::Volume(s->shape);
    // Cubic metres become cubic decimetres to suit the density: 0.002 m³ at 7.85 kg/dm³ is 2 dm³,
    // or 15.7 kg.
    row.massKg = cubicMetres * 1000 * *density;
  }
  // A member of a local is not moved on return by itself; without std::move the rows would be
  // copied.
  return std::move(g.rows);
}

std::map<int, int> BomPositions(const Document& doc) {
  std::map<int, int> positions;
  for (const BomRow& row : Group(doc).rows)
    for (int tag : row.tags) positions[tag] = row.position;
  return positions;
}

// Groups the whole drawing for one tag; for many tags, take the map from BomPositions once.
int BomPosition(const Document& doc, int tag) {
  const std::map<int, int> positions = BomPositions(doc);
  const auto it = positions.find(tag);
  return it == positions.end() ? 0 : it->second;
}

std::string TrimmedCode(const std::string& code) {
  std::string out;
  for (std::size_t i = 0; i < code.size(); ++i) {
    // A blank goes when a digit or another blank follows and the output does not end in a digit.
    // In "Z41/ 8 x 160" the blank after "/" and the one after "x" go, while the one after "8"
    // stays because "x" follows. In "12 34" the blank stays, or two numbers would run together.
    const bool leadingBlank =
        code[i] == ' ' && i + 1 < code.size() &&
        (std::isdigit(static_cast<unsigned char>(code[i + 1])) || code[i + 1] == ' ') &&
        (out.empty() || !std::isdigit(static_cast<unsigned char>(out.back())));
    if (!leadingBlank) out += code[i];
  }
  return out;
}

std::optional<std::string> CutToLength(const std::string& dimension, const std::string& code) {
  static const std::regex drawn(R"(^[A-Za-z]+([0-9]+(?:\.[0-9]+)?)x([0-9]+(?:\.[0-9]+)?)$)");
  static const std::regex ordered(R"(/([0-9]+(?:\.[0-9]+)?)x([0-9]+(?:\.[0-9]+)?)$)");
  std::smatch d, c;
  const std::string dim = WithoutBlanks(dimension), cod = WithoutBlanks(code);
  // Blanks are gone by now: "D8x131.5" yields 8 and 131.5, "Z41/8x160" yields 8 and 160. The code
  // is only searched for its ending, since what stands before the last "/" varies.
  if (!std::regex_match(dim, d, drawn) || !std::regex_search(cod, c, ordered)) return std::nullopt;
  // Compared as numbers, so "8" and "8.0" are one diameter.
  if (std::stod(d[1]) != std::stod(c[1]) || std::stod(d[2]) == std::stod(c[2])) return std::nullopt;
  return d[2].str();
}

std::string CommonDescription(const std::vector<std::string>& descriptions) {
  if (descriptions.empty()) return "";
  std::vector<std::string> distinct;
  for (const std::string& d : descriptions)
    if (std::find(distinct.begin(), distinct.end(), d) == distinct.end()) distinct.push_back(d);
  if (distinct.size() == 1) return distinct.front();
  std::vector<std::string> common = Words(distinct.front());
  for (const std::string& d : distinct) {
    const std::vector<std::string> words = Words(d);
    std::size_t n = 0;
    while (n < common.size() && n < words.size() && common[n] == words[n]) ++n;
    // The shared prefix can only shrink: n never exceeds its present length.
    common.resize(n);
  }
  // "Clamping plate," of "Clamping plate, injection side": the comma belonged to the rest.
  while (!common.empty()) {
    std::string& last = common.back();
    while (!last.empty() && std::ispunct(static_cast<unsigned char>(last.back()))) last.pop_back();
    if (!last.empty()) break;
    common.pop_back();
  }
  std::string out;
  for (const std::string& w : common) out += (out.empty() ? "" : " ") + w;
  if (!out.empty()) return out;
  for (const std::string& d : distinct) out += (out.empty() ? "" : " / ") + d;
  return out;
}

}  // namespace korvex
