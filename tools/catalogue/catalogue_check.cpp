// The catalogue checker. It reads the tables as the plug-in does (link tables by position, the
// others by field name through the same keyed search) and replays, for every size, mould type and
// plate thickness on offer, the choices the plug-in's lookups make, with both parting distances
// at 0. Each finding names the table, the row and the field it is about.
#include "tools/catalogue/catalogue_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>

#include "platform/dao/dao.h"
#include "platform/dao/table_data.h"

namespace catalogue {
namespace {

// Numbers in findings go through this one conversion, so equal values give equal text. FailOnce
// and Note depend on that, as they recognise a repeated finding by its whole text.
std::string Num(double v) {
  return dao::ToText(v);
}

// A table read whole, and the file it came from.
struct Table : dao::TableData {
  // Taken from the database's Name(). Findings put it in front of the table name, because one run
  // reads tables from two files.
  std::string file;
};

// One row found by key, with named access that reports what is missing.
struct Row {
  // Points into Checker::tables_. A std::map does not move its elements when others are added, so
  // the pointer stays good while more tables are loaded, for as long as the Checker lives.
  const Table* table = nullptr;
  // Counted from 0; findings print it plus one.
  std::size_t index = 0;
};

// Mould row fields by position.
enum MouldField {
  // Counting starts at 1 because position 0 holds the size code, which is text. A value of this
  // enum is at once the column of the Mould table, the index into MouldRow::f and the index into
  // kMouldFieldNames.
  kSizeX = 1,
  kSizeY,
  kK10SizeX,
  kGap,
  kInnerX,
  kZ00PX,
  kZ00PY,
  kZ00Size,
  kK10PX,
  kK10PY,
  kK10Size,
  kK70PX,
  kK70PY,
  kK70Size,
  kZ551PX,
  kZ551PY,
  kZ41Size,
  kZ551Size,
  // Comes out as 19: the 18 numbers above plus the code at position 0. Adding a field before it
  // changes the column count ReadMould asks for and the size of MouldRow::f.
  kMouldFields
};
// Must stay in step with MouldField, entry by entry: kK10PX is 9, and entry 9, counted from "code"
// as 0, is "K10 screw pitch X". A shift here would make findings name the wrong field.
const char* kMouldFieldNames[] = {"code",
                                  "plate length X",
                                  "plate width Y",
                                  "K10 length X",
                                  "gap between the K40 blocks",
                                  "K60/K70 length X",
                                  "Z00 pitch X",
                                  "Z00 pitch Y",
                                  "Z00 size",
                                  "K10 screw pitch X",
                                  "K10 screw pitch Y",
                                  "K10 screw size",
                                  "K70 screw pitch X",
                                  "K70 screw pitch Y",
                                  "K70 screw size",
                                  "Z551 pitch X",
                                  "Z551 pitch Y",
                                  "Z41 size",
                                  "Z551 size"};

// One size of the catalogue with its numbers already converted. Where() and Field() build the
// start of most findings about a size, so the row and field can be found in the source table.
struct MouldRow {
  std::size_t row = 0;  // 1-based
  std::string code;
  // Indexed by MouldField. Entry 0 stays 0, since the code is kept as text in `code`.
  double f[kMouldFields] = {};
  std::string Where() const { return "Mould row " + std::to_string(row) + " \"" + code + "\""; }
  std::string Field(int i) const {
    return Where() + ", field " + std::to_string(i) + " (" + kMouldFieldNames[i] + " " + Num(f[i]) +
           ")";
  }
};

// Where a plate lies in plan; every plate is centred on the mould's axis.
enum class Plate { K20Injection, K20Ejection, K10Injection, K10Ejection, K16, K40, K60, K70 };
// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a plate is added.
const char* PlateName(Plate p) {
  switch (p) {
    case Plate::K20Injection:
      return "K20 (injection side)";
    case Plate::K20Ejection:
      return "K20 (ejection side)";
    case Plate::K10Injection:
      return "K10 (injection side)";
    case Plate::K10Ejection:
      return "K10 (ejection side)";
    case Plate::K16:
      return "K16";
    case Plate::K40:
      return "K40 spacer block";
    case Plate::K60:
      return "K60";
    case Plate::K70:
      return "K70";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

// A set of four components: positions (±P/2, ±Q/2) and the hole radius in each plate it cuts.
struct ComponentSet {
  std::string name;  // as in a finding: "Z31 K10 screws"
  // These are MouldField indices, not millimetres: CheckPositions looks the pitch up in
  // MouldRow::f and also uses the index to name the field in its finding.
  int pitchX = 0, pitchY = 0;
  std::vector<std::pair<Plate, double>> holes;
  // 0 means the set belongs to no group and is compared with every other set. Two sets are excused
  // from the distance check only when they carry the same non-zero number.
  int coaxialGroup = 0;  // sets of one group stand on one axis by design (pillar and bush)
};

// The thicknesses on offer for one size, each list in ascending order as PlateChoices returns it,
// so back() is the thickest. A list is empty when the table offers nothing for the size.
struct Thicknesses {
  std::vector<double> k10, k16, k20, k40, k60, k70;
};

// Holds one run over a catalogue and its rule file. The constructor opens both, Run reads the
// Mould table and checks its sizes one after another, and the Load functions fetch component
// values through a shared table cache. Problems are collected as findings instead of ending the
// run, so a lookup that fails hands back an empty result or one with ok false, and the checks that
// need it are skipped.
class Checker {
 public:
  Checker(const std::string& catalogueFile, const std::string& ruleFile, const CheckLimits& limits)
      : limits_(limits) {
    // Both files are opened before anything is decided, so if neither opens, both failures are
    // reported in one run.
    cat_ = Open(catalogueFile);
    rule_ = Open(ruleFile);
  }

  // Meant to be called once per Checker: the findings are moved out at the end, while the sizes
  // read stay in moulds_.
  std::vector<Finding> Run() {
    // With one database missing, nearly every lookup would fail for the same reason, so the
    // finding from Open stands alone.
    if (cat_ && rule_) {
      ReadMould();
      for (const MouldRow& m : moulds_) CheckSize(m);
      CheckLinkCapacity();
      CheckMaterials();
    }
    return std::move(findings_);
  }

 private:
  // ---- reporting and reading -------------------------------------------------------------
  void Fail(const std::string& text) { findings_.push_back({true, text}); }
  // The first field of a Finding is true for a failure and false for a note like this one. Notes
  // are always reduced to one per text, since many plate combinations can lead to the same remark.
  void Note(const std::string& text) {
    if (notes_.insert(text).second) findings_.push_back({false, text});
  }
  // For faults met again and again, such as a missing column that several sizes look up. Texts
  // that name the mould row still appear once for each such row.
  void FailOnce(const std::string& text) {
    if (reported_.insert(text).second) Fail(text);
  }

  // Turns a dao::Error into a finding and returns null, which Run tests before it dereferences
  // either database.
  std::shared_ptr<dao::Database> Open(const std::string& file) {
    try {
      return dao::OpenDatabaseFile(file);
    } catch (const dao::Error& e) {
      Fail(e.what());
      return nullptr;
    }
  }

  // Reads a table at its first use and keeps it. The result is null when the table cannot be read,
  // and callers then skip their work without a finding of their own.
  const Table* Load(bool rule, const std::string& name) {
    // The prefix keeps tables of the same name in the two databases apart.
    const std::string id = (rule ? "rule:" : "cat:") + name;
    if (auto it = tables_.find(id); it != tables_.end()) return it->second ? &*it->second : nullptr;
    // The empty slot is made before reading. If reading throws, it stays empty, and later calls
    // find it and return null at once, so an unreadable table is reported a single time.
    std::optional<Table>& slot = tables_[id];
    try {
      auto& db = rule ? *rule_ : *cat_;
      auto rs = db.OpenRecordset(name, dao::kSnapshot);
      Table t{dao::ReadWholeTable(*rs), db.Name()};
      // Findings and later messages use the name asked for, whatever name ReadWholeTable left in
      // the data.
      t.name = name;
      // An empty table is a failure but is still cached and returned; the lookups in it then
      // report the keys they miss.
      if (t.rows.empty()) Fail(t.file + ", table " + name + ": the table is empty");
      slot = std::move(t);
      return &*slot;
    } catch (const dao::Error& e) {
      Fail(e.what());
      return nullptr;
    }
  }

  // The row the plug-in's keyed search finds: the first whose field `key` equals `size`.
  std::optional<Row> Keyed(bool rule, const std::string& table, const std::string& key, double size,
                           const std::string& user) {
    const Table* t = Load(rule, table);
    if (!t) return std::nullopt;
    const std::optional<std::size_t> column = dao::FindColumn(t->columns, key);
    if (!column) {
      FailOnce(t->file + ", table " + table + ": no field " + key);
      return std::nullopt;
    }
    // The first match in stored order wins, so a second row with the same key has no effect on the
    // checks.
    for (std::size_t r = 0; r < t->rows.size(); ++r)
      if (dao::Equals(t->rows[r][*column], size)) return Row{t, r};
    // `user` names the mould row and field that asked for the size, so the same missing size is
    // reported for each place that needs it.
    FailOnce(user + ": table " + table + " has no row with " + key + " = " + Num(size));
    return std::nullopt;
  }

  // Named numbers of a row; false (after a finding) when one is missing or not a number.
  bool Read(const Row& row, std::initializer_list<std::pair<const char*, double*>> wanted) {
    // A bad field does not stop the loop: the remaining ones are still read, so one run lists
    // every missing or unreadable field of the row. Outputs that failed keep their old value,
    // hence the caller must look at the result first.
    bool ok = true;
    for (const auto& [name, out] : wanted) {
      const std::optional<std::size_t> column = dao::FindColumn(row.table->columns, name);
      const std::string where = row.table->file + ", table " + row.table->name + ", row " +
                                std::to_string(row.index + 1) + ", field " + name;
      if (!column) {
        FailOnce(row.table->file + ", table " + row.table->name + ": no field " + name);
        ok = false;
        continue;
      }
      try {
        *out = dao::ToDouble(row.table->rows[row.index][*column]);
      } catch (const dao::Error& e) {
        FailOnce(where + ": " + e.what());
        ok = false;
      }
    }
    return ok;
  }

  // Link table rows of one key, columns by position, in stored order.
  std::vector<std::vector<double>> LinkRows(const std::string& table, double size, int columns,
                                            const std::string& user) {
    const Table* t = Load(false, table);
    std::vector<std::vector<double>> out;
    if (!t) return out;
    // Tested before any cell is touched, because the loop below indexes columns by position
    // without a further check.
    if (int(t->columns.size()) < columns) {
      FailOnce(t->file + ", table " + table + ": needs " + std::to_string(columns) + " columns");
      return out;
    }
    for (std::size_t r = 0; r < t->rows.size(); ++r) {
      // Column 0 is the key in a link table. Rows of other sizes are passed over before
      // conversion, so a bad number there is reported only when its own size is looked up.
      if (!dao::Equals(t->rows[r][0], size)) continue;
      std::vector<double> values;
      for (int c = 0; c < columns; ++c) {
        try {
          values.push_back(dao::ToDouble(t->rows[r][c]));
        } catch (const dao::Error& e) {
          FailOnce(t->file + ", table " + table + ", row " + std::to_string(r + 1) + ", column " +
                   std::to_string(c) + ": " + e.what());
          // The placeholder keeps the later columns at their positions. Callers index the result
          // by number, for example row[2] for the guiding length.
          values.push_back(std::nan(""));
        }
      }
      out.push_back(std::move(values));
    }
    if (out.empty()) FailOnce(user + ": table " + table + " has no row for size " + Num(size));
    return out;
  }

  // ---- the size table ---------------------------------------------------------------------
  void ReadMould() {
    const Table* t = Load(false, "Mould");
    if (!t) return;
    // A wrong row count is reported but the rows are still read, whereas too few columns ends the
    // function, since the loop below reads positions 1 to 18.
    if (t->rows.size() < 31 || t->rows.size() > 101)
      Fail(t->file + ", table Mould: holds " + std::to_string(t->rows.size()) +
           " rows; the size dialog needs 31 to 101");
    if (t->columns.size() < kMouldFields) {
      Fail(t->file + ", table Mould: has " + std::to_string(t->columns.size()) +
           " fields; 19 are read");
      return;
    }
    std::set<std::string> codes;
    for (std::size_t r = 0; r < t->rows.size(); ++r) {
      MouldRow m;
      m.row = r + 1;
      m.code = dao::ToText(t->rows[r][0]);
      bool ok = !m.code.empty();
      if (!ok) Fail("Mould row " + std::to_string(m.row) + ", field 0: no size code");
      // Stops at the first unreadable field of a row. Such a row is left out of moulds_, so no
      // dimension checks run on half-filled values.
      for (int i = 1; i < kMouldFields && ok; ++i) {
        try {
          m.f[i] = dao::ToDouble(t->rows[r][i]);
        } catch (const dao::Error& e) {
          Fail(m.Where() + ", field " + std::to_string(i) + " (" + kMouldFieldNames[i] +
               "): " + e.what());
          ok = false;
        }
      }
      // The code is recorded even if the row has a bad field, so the test for the two small sizes
      // below looks at what is listed, not at what could be read.
      if (!codes.insert(m.code).second)
        Note(m.Where() + ": the size code is listed twice; the later row's values are used");
      if (ok) moulds_.push_back(m);
    }
    // These are the two codes CheckSize treats apart as small, without K70 screws.
    for (const char* small : {"095_095", "100_130"})
      if (!codes.count(small)) Fail(t->file + ", table Mould: no row \"" + small + "\"");
  }

  // Collects the thicknesses listed for one size code, smallest first. Values that are zero,
  // negative or not numbers are reported and dropped, so the checks further on work with positive
  // thicknesses.
  std::vector<double> PlateChoices(const std::string& table, const MouldRow& m) {
    std::vector<double> out;
    const Table* t = Load(false, table);
    if (!t) return out;
    for (std::size_t r = 0; r < t->rows.size(); ++r) {
      // Link tables for plates are keyed by the size code as text, unlike those of the components,
      // which are keyed by a number. The column test comes first so that neither field is read
      // from a table that is too narrow.
      if (t->columns.size() < 2 || !dao::Equals(t->rows[r][0], std::string_view(m.code))) continue;
      try {
        const double v = dao::ToDouble(t->rows[r][1]);
        if (v > 0)
          out.push_back(v);
        else
          Fail(t->file + ", table " + table + ", row " + std::to_string(r + 1) +
               ", field 1: thickness " + Num(v) + " is not positive");
      } catch (const dao::Error& e) {
        Fail(t->file + ", table " + table + ", row " + std::to_string(r + 1) +
             ", field 1: " + e.what());
      }
    }
    if (out.empty()) Fail(m.Where() + ": table " + table + " offers no thickness for the size");
    // CheckEjectorStack takes back() as the thickest plate and relies on this order.
    std::sort(out.begin(), out.end());
    return out;
  }

  // ---- one size ---------------------------------------------------------------------------
  void CheckSize(const MouldRow& m) {
    Thicknesses th{PlateChoices("K10_LINK", m), PlateChoices("K16_LINK", m),
                   PlateChoices("K20_LINK", m), PlateChoices("K40_LINK", m),
                   PlateChoices("K60_LINK", m), PlateChoices("K70_LINK", m)};
    const double x = m.f[kSizeX], y = m.f[kSizeY], gap = m.f[kGap], inner = m.f[kInnerX];
    // Written as a negated comparison so that a NaN is caught as well as zero and negative values.
    for (int i = 1; i < kMouldFields; ++i)
      if (!(m.f[i] > 0)) Fail(m.Field(i) + ": must be positive");
    if (m.f[kK10SizeX] < x) Fail(m.Field(kK10SizeX) + ": shorter than the mould plates");
    if (gap >= x) Fail(m.Field(kGap) + ": leaves no spacer blocks");
    // The ejector plates K60 and K70 move between the spacer blocks, so their length must be truly
    // less than the gap; with a gap of 100, an inner length of 100 already fails.
    if (inner >= gap) Fail(m.Field(kInnerX) + ": the ejector plates do not fit between the blocks");
    const bool small = m.code == "100_130" || m.code == "095_095";

    // Components of the size; each lookup reports its own missing rows.
    const std::string user = m.Where();
    Screw k10Screw = LoadScrew(m.f[kK10Size], m.Field(kK10Size));
    // A default Screw has ok false, so the checks for the K70 screws pass over the small sizes
    // without looking anything up.
    Screw k70Screw = small ? Screw{} : LoadScrew(m.f[kK70Size], m.Field(kK70Size));
    // One size field of the mould row serves the three pillar families and the bush, since each
    // mould type picks its own pillar for the same axis.
    Pillar z00 = LoadPillar("Z00", "Z00_Link", "LP0", m.f[kZ00Size], m.Field(kZ00Size));
    Pillar z03 = LoadPillar("Z03", "Z03_Link", "LP3", m.f[kZ00Size], m.Field(kZ00Size));
    Pillar z011 = LoadPillar("Z011", "Z011_Link", "AP11", m.f[kZ00Size], m.Field(kZ00Size));
    Pillar z11 = LoadPillar("Z11", "Z11_Link", "LPB1", m.f[kZ00Size], m.Field(kZ00Size));
    ReturnPin z41 = LoadReturnPin(m.f[kZ41Size], m.Field(kZ41Size));
    Column z551 = LoadColumn(m.f[kZ551Size], m.Field(kZ551Size));

    CheckEjectorStack(m, th, z551);
    CheckLengths(m, th, small, k10Screw, k70Screw, z00, z03, z011, z11, z41, z551);

    // Positions: the sets of each type with the plates they cut.
    const double hx = x / 2;
    // The three types differ in the bottom plate (K10 for type 1, K16 for 2 and 3), in the pillar
    // family, and in the injection K10 with its screws, which only type 1 has.
    for (int type = 1; type <= 3; ++type) {
      const Plate bottom = type == 1 ? Plate::K10Ejection : Plate::K16;
      std::vector<ComponentSet> sets;
      // A set enters the list only when its catalogue values were read completely. The lookup has
      // already reported what was missing, so leaving it out here hides nothing.
      if (z551.ok)
        sets.push_back({"Z551 columns",
                        kZ551PX,
                        kZ551PY,
                        {{bottom, z551.d1 / 2}, {Plate::K70, z551.d / 2}},
                        2});
      if (k10Screw.ok) {
        if (type == 1)
          sets.push_back({"Z31 screws of the injection K10",
                          kK10PX,
                          kK10PY,
                          {{Plate::K10Injection, k10Screw.counterbore / 2},
                           {Plate::K20Injection, k10Screw.clearance / 2}}});
        sets.push_back({"Z31 screws of the bottom plate",
                        kK10PX,
                        kK10PY,
                        {{bottom, k10Screw.counterbore / 2},
                         {Plate::K40, k10Screw.clearance / 2},
                         {Plate::K20Ejection, k10Screw.clearance / 2}}});
      }
      const Pillar& pillar = type == 1 ? z00 : type == 2 ? z03 : z011;
      // The pillar is held in the injection K20 and slides in the ejection K20, so the two plates
      // get different hole sizes.
      if (pillar.ok) {
        ComponentSet s{pillar.family + " guide pillars",
                       kZ00PX,
                       kZ00PY,
                       {{Plate::K20Injection, pillar.holeHeld / 2},
                        {Plate::K20Ejection, pillar.holeGuided / 2}},
                       1};
        // In type 1 the pillar's stub also enters the injection K10, which adds a third hole to
        // check.
        if (type == 1) s.holes.push_back({Plate::K10Injection, pillar.holeStub / 2});
        sets.push_back(s);
      }
      if (z11.ok)
        sets.push_back(
            {"Z11 guide bushes", kZ00PX, kZ00PY, {{Plate::K20Ejection, z11.holeHeld / 2}}, 1});
      if (!small && k70Screw.ok)
        sets.push_back(
            {"Z31 screws of the K70",
             kK70PX,
             kK70PY,
             {{Plate::K70, k70Screw.counterbore / 2}, {Plate::K60, k70Screw.clearance / 2}}});
      if (!(small && type == 1) && z41.ok)
        sets.push_back({"Z41 return pins",
                        kZ551PX,
                        kZ551PY,
                        {{Plate::K60, z41.headPocket / 2}, {Plate::K20Ejection, z41.bore / 2}},
                        2});
      // Positions are measured from the mould's centre, so plate sizes, gap and inner length are
      // passed as halves.
      CheckPositions(m, type, sets, hx, y / 2, gap / 2, inner / 2);
    }
  }

  // ---- catalogue values of the families -----------------------------------------------------
  struct Screw {
    // True only when the part row, the rule row and at least one link row were found and their
    // fields read. The other members may be partly filled or zero until then, so every user tests
    // this first.
    bool ok = false;
    double d = 0, dk = 0, k = 0, rd2 = 0, rd3 = 0, rd4 = 0, rp1 = 0, rf1 = 0, rf2 = 0, ra1 = 0;
    double counterbore = 0, clearance = 0;
    // The columns by position: 0 is the size, 1 the deepest reach, 2 the length. CheckScrew reads
    // 1 and 2.
    std::vector<std::vector<double>> links;  // size, deepest reach, length, thread
  };
  struct Pillar {
    bool ok = false;
    std::string family;
    double d1 = 0, d3 = 0, d4 = 0, k = 0, f = 0, rd2 = 0, rd3 = 0, rd4 = 0, rp1 = 0;
    // Hole diameters, not radii: holeHeld in the plate that fixes the part, holeGuided in the
    // plate it slides in, holeStub in the injection K10. A family that has no such hole leaves its
    // value at 0.
    double holeHeld = 0, holeGuided = 0, holeStub = 0, pocketDepth = 0;
    std::vector<std::vector<double>> links;
  };
  struct ReturnPin {
    bool ok = false;
    double d1 = 0, d2 = 0, k = 0, rd1 = 0, rd2 = 0, rd3 = 0, rp1 = 0, rf1 = 0;
    // headPocket is the diameter of the head's recess in the K60, bore that of the hole through
    // the ejection K20.
    double headPocket = 0, bore = 0;
    std::vector<double> lengths;
  };
  struct Column {
    bool ok = false;
    double d = 0, d1 = 0, h = 0, h1 = 0;
  };

  // Combines the screw's own sizes from Z31 with the hole allowances from SHCS1.
  Screw LoadScrew(double size, const std::string& user) {
    Screw s;
    auto part = Keyed(false, "Z31", "D", size, user);
    auto rule = Keyed(true, "SHCS1", "RD1", size, user);
    // Fetched before the early return, so missing link rows are reported together with a missing
    // part or rule row.
    s.links = LinkRows("Z31_Link", size, 3, user);
    if (!part || !rule) return s;
    s.ok = Read(*part, {{"D", &s.d}, {"dk", &s.dk}, {"K", &s.k}}) &&
           Read(*rule, {{"RD2", &s.rd2},
                        {"RD3", &s.rd3},
                        {"RD4", &s.rd4},
                        {"RP1", &s.rp1},
                        {"RF1", &s.rf1},
                        {"RF2", &s.rf2},
                        {"RA1", &s.ra1}}) &&
           !s.links.empty();
    // Part size plus allowance, both as diameters: with dk 16 and RD2 1 the counterbore is 17
    // wide. CheckSize halves it to a radius.
    s.counterbore = s.dk + s.rd2;
    s.clearance = s.d + s.rd3;
    // The insert record reads B of the row found by size and length.
    if (const Table* t = Load(false, "Z31_Link")) {
      // Goes through each length listed for the size, because a later lookup by D and L can land
      // on any of them.
      for (const auto& link : s.links) {
        auto b = FindLinkB(*t, size, link[2]);
        if (!b)
          FailOnce(t->file + ", table Z31_Link: no numeric B for D = " + Num(size) +
                   " And L = " + Num(link[2]));
      }
    }
    return s;
  }

  // Finds columns by name, unlike LinkRows. The first row matching both D and L decides: if its B
  // is not a number the result is empty, even if another row of the same size and length has one.
  std::optional<double> FindLinkB(const Table& t, double d, double l) {
    const auto cd = dao::FindColumn(t.columns, "D"), cl = dao::FindColumn(t.columns, "L"),
               cb = dao::FindColumn(t.columns, "B");
    if (!cd || !cl || !cb) return std::nullopt;
    for (const auto& row : t.rows)
      if (dao::Equals(row[*cd], d) && dao::Equals(row[*cl], l)) {
        try {
          return dao::ToDouble(row[*cb]);
        } catch (const dao::Error&) {
          return std::nullopt;
        }
      }
    return std::nullopt;
  }

  Pillar LoadPillar(const std::string& family, const std::string& link,
                    const std::string& ruleTable, double size, const std::string& user) {
    Pillar p;
    p.family = family;
    auto part = Keyed(false, family, "D1", size, user);
    auto rule = Keyed(true, ruleTable, "RD1", size, user);
    // Z00 and Z03 list a fixing and a guiding length per row, Z011 and Z11 a single length.
    // CheckTwoLengths reads the third column, so it must be asked for here.
    const int columns = family == "Z00" || family == "Z03" ? 3 : 2;
    p.links = LinkRows(link, size, columns, user);
    if (!part || !rule || p.links.empty()) return p;
    if (family == "Z00") {
      p.ok = Read(*part, {{"D1", &p.d1}, {"D3", &p.d3}, {"D4", &p.d4}, {"K", &p.k}, {"F", &p.f}}) &&
             Read(*rule, {{"RD2", &p.rd2}, {"RD3", &p.rd3}, {"RD4", &p.rd4}, {"RP1", &p.rp1}});
      // The guide hole is bored through the holding plate too, so where the fixing shank is no
      // wider than the guide hole (the shipped pillars) it sits in the guide hole's clearance.
      p.holeHeld = std::max({p.d4 + p.rd4, p.d3 + p.rd3, p.d1 + p.rd2});
      p.holeGuided = p.d1 + p.rd2;
      p.holeStub = p.d3 + p.rd3;
    } else if (family == "Z03") {
      p.ok = Read(*part, {{"D1", &p.d1}, {"D3", &p.d3}, {"D4", &p.d4}, {"K", &p.k}}) &&
             Read(*rule, {{"RD2", &p.rd2}, {"RD3", &p.rd3}, {"RD4", &p.rd4}, {"RP1", &p.rp1}});
      p.holeHeld = std::max(p.d4 + p.rd4, p.d3 + p.rd3);
      p.holeGuided = p.d1 + p.rd2;
    } else if (family == "Z011") {
      p.ok = Read(*part, {{"D1", &p.d1}, {"D4", &p.d4}, {"K", &p.k}}) &&
             Read(*rule, {{"RD2", &p.rd2}, {"RD3", &p.rd3}, {"RD4", &p.rd4}, {"RP1", &p.rp1}});
      // This family has no separate fixing diameter: D1 runs through both plates, with allowance
      // RD3 in the holding plate and RD2 in the guiding one.
      p.holeHeld = std::max(p.d4 + p.rd4, p.d1 + p.rd3);
      p.holeGuided = p.d1 + p.rd2;
    } else {  // Z11: RD2 body hole, RD3 collar pocket
      p.ok = Read(*part, {{"D1", &p.d1}, {"D3", &p.d3}, {"D4", &p.d4}, {"K", &p.k}}) &&
             Read(*rule, {{"RD2", &p.rd2}, {"RD3", &p.rd3}, {"RP1", &p.rp1}});
      // The allowances swap places compared with the pillars: here RD3 goes with the collar D4 and
      // RD2 with the body D3.
      p.holeHeld = std::max(p.d4 + p.rd3, p.d3 + p.rd2);
    }
    // How deep the head or collar is sunk into its plate. The length checks demand that this stays
    // below the plate thickness, so that some material remains under the head.
    p.pocketDepth = p.k + p.rp1;
    return p;
  }

  ReturnPin LoadReturnPin(double size, const std::string& user) {
    ReturnPin z;
    auto part = Keyed(false, "Z41", "D1", size, user);
    auto rule = Keyed(true, "CP1", "RD1", size, user);
    for (const auto& link : LinkRows("Z41_Link", size, 2, user)) z.lengths.push_back(link[1]);
    if (!part || !rule || z.lengths.empty()) return z;
    z.ok =
        Read(*part, {{"D1", &z.d1}, {"D2", &z.d2}, {"K", &z.k}}) &&
        Read(*rule,
             {{"RD1", &z.rd1}, {"RD2", &z.rd2}, {"RD3", &z.rd3}, {"RP1", &z.rp1}, {"RF1", &z.rf1}});
    z.headPocket = z.d2 + z.rd3;
    // Built on RD1 of the rule row, not on D1 of the part row; the rule row was found by RD1 equal
    // to the same size.
    z.bore = z.rd1 + z.rd2;
    // CheckLengths compares front() and back() with the length needed, so the shortest must come
    // first and the longest last.
    std::sort(z.lengths.begin(), z.lengths.end());
    return z;
  }

  // Needs no rule row, as the column's own diameters are used for its holes without an allowance.
  Column LoadColumn(double size, const std::string& user) {
    Column c;
    auto part = Keyed(false, "Z551", "D1", size, user);
    if (part) c.ok = Read(*part, {{"D", &c.d}, {"D1", &c.d1}, {"H", &c.h}, {"H1", &c.h1}});
    return c;
  }

  // ---- plate stack -------------------------------------------------------------------------
  void CheckEjectorStack(const MouldRow& m, const Thicknesses& th, const Column& z551) {
    // An empty list has no back(). PlateChoices and LoadColumn have already reported the gap.
    if (!z551.ok || th.k40.empty() || th.k60.empty() || th.k70.empty()) return;
    // Takes the thickest K70 and K60, the worst case for the stroke. With H 5, K70 20 and K60 15
    // the stack is 40, and a K40 of 70 leaves 30 mm, which is compared with minStroke.
    const double stack = z551.h + th.k70.back() + th.k60.back();
    for (double k40 : th.k40) {
      if (stack + limits_.minStroke > k40)
        Fail(m.Where() + ", K40_LINK thickness " + Num(k40) + ": the ejector stack (Z551 H " +
             Num(z551.h) + " + K70 " + Num(th.k70.back()) + " + K60 " + Num(th.k60.back()) +
             ") leaves " + Num(k40 - stack) + " mm of stroke, less than " + Num(limits_.minStroke));
    }
    // The spigot H1 sits in the bottom plate, which is K10 for type 1 and K16 for types 2 and 3,
    // so both lists are tested. Equal to the plate thickness already fails.
    for (double bottom : th.k10)
      if (z551.h1 >= bottom)
        Fail(m.Where() + ", table Z551, field H1 " + Num(z551.h1) +
             ": the spigot is not shorter than the K10 thickness " + Num(bottom));
    for (double bottom : th.k16)
      if (z551.h1 >= bottom)
        Fail(m.Where() + ", table Z551, field H1 " + Num(z551.h1) +
             ": the spigot is not shorter than the K16 thickness " + Num(bottom));
  }

  // First tests each set by itself against the plate outlines and its own four holes, then each
  // pair of sets for the distance between holes in a plate they share.
  void CheckPositions(const MouldRow& m, int type, const std::vector<ComponentSet>& sets, double hx,
                      double hy, double halfGap, double halfInner) {
    const std::string where = m.Where() + ", type " + std::to_string(type) + ", ";
    auto positions = [&](const ComponentSet& s) {
      const double px = m.f[s.pitchX] / 2, py = m.f[s.pitchY] / 2;
      return std::vector<std::pair<double, double>>{{px, py}, {-px, py}, {px, -py}, {-px, -py}};
    };
    const double e = limits_.edge;
    for (const ComponentSet& s : sets) {
      const double px = m.f[s.pitchX] / 2, py = m.f[s.pitchY] / 2;
      const std::string pitch = " (" + std::string(kMouldFieldNames[s.pitchX]) + " " +
                                Num(m.f[s.pitchX]) + ", " + kMouldFieldNames[s.pitchY] + " " +
                                Num(m.f[s.pitchY]) + ")";
      for (const auto& [plate, r] : s.holes) {
        // Both pitches are symmetric about the centre, so testing the hole in the positive
        // quadrant covers all four. Width Y is common to the plates; only the limits in X depend
        // on the plate.
        bool inside = py + r + e <= hy;
        switch (plate) {
          case Plate::K10Injection:
          case Plate::K10Ejection:
            inside = inside && px + r + e <= m.f[kK10SizeX] / 2;
            break;
          case Plate::K40:
            // A spacer block has an inner and an outer edge. With a gap of 100, a plate length of
            // 200, radius 6 and an edge of 2, the hole's centre must lie between 58 and 92 from
            // the middle.
            inside = inside && px - r - e >= halfGap && px + r + e <= hx;
            break;
          case Plate::K60:
          case Plate::K70:
            inside = inside && px + r + e <= halfInner;
            break;
          default:
            inside = inside && px + r + e <= hx;
        }
        if (!inside)
          Fail(where + s.name + pitch + ": a hole of diameter " + Num(2 * r) +
               " does not lie inside the " + PlateName(plate) + " with " + Num(e) + " mm to spare");
        // The four of one set must not meet.
        const double apartX = 2 * px, apartY = 2 * py;
        // The nearest neighbours lie one full pitch apart along X or Y, the diagonal being longer,
        // so the smaller pitch decides. Pitches of 30 and 200 with a diameter of 28 and a wall of
        // 3 fail, as 30 is less than 31.
        if (std::min(std::hypot(apartX, 0.0), std::hypot(0.0, apartY)) < 2 * r + limits_.wall)
          Fail(where + s.name + pitch + ": two of the four holes (diameter " + Num(2 * r) +
               ") in the " + PlateName(plate) + " meet");
      }
    }
    for (std::size_t a = 0; a < sets.size(); ++a)
      for (std::size_t b = a + 1; b < sets.size(); ++b) {
        // The first test matters: without it, two sets with group 0 would count as sharing an axis
        // and would not be compared.
        if (sets[a].coaxialGroup && sets[a].coaxialGroup == sets[b].coaxialGroup) continue;
        for (const auto& [pa, ra] : sets[a].holes)
          for (const auto& [pb, rb] : sets[b].holes) {
            if (pa != pb) continue;
            // Larger than any real distance, so the first of the 16 pairs of positions replaces
            // it.
            double nearest = 1e300;
            for (const auto& p : positions(sets[a]))
              for (const auto& q : positions(sets[b]))
                nearest = std::min(nearest, std::hypot(p.first - q.first, p.second - q.second));
            // Centres must be at least both radii plus the wall apart: radii 8 and 6 with a wall
            // of 3 need 17.
            if (nearest < ra + rb + limits_.wall)
              Fail(where + sets[a].name + " and " + sets[b].name + ": holes in the " +
                   PlateName(pa) + " come within " + Num(nearest) + " mm of each other (need " +
                   Num(ra + rb + limits_.wall) + ")");
          }
      }
  }

  // ---- fitting lengths ---------------------------------------------------------------------
  // The screw lookup for one stack: first plate `first`, depth to the target `depth`, target
  // thickness `target`.
  void CheckScrew(const std::string& where, const Screw& s, double depth, double first,
                  double target) {
    if (!s.ok) return;
    std::vector<std::pair<double, double>> lengths;  // length, deepest reach
    for (const auto& row : s.links) lengths.push_back({row[2], row[1]});
    // A stable sort keeps the stored order among equal lengths, so the first row listed for a
    // length supplies the allowed reach.
    std::stable_sort(lengths.begin(), lengths.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The head lies this far below the outer face of the first plate, so the screw's length is
    // counted from here.
    const double head = s.k + s.rp1;
    // The length needed to pass the clearance plates and still engage RF1 times D in the target.
    // Depth 30, K 10, RP1 1, RF1 1.5 and D 10 give 30 - 11 + 15 = 34, so from 30, 35 and 40 the
    // loop takes 35.
    const double required = depth - head + s.rf1 * s.d;
    std::size_t i = 0;
    while (i < lengths.size() && lengths[i].first < required) ++i;
    const std::string table = "Z31_Link D = " + Num(s.d);
    if (i == lengths.size()) {
      Fail(where + ": " + table + " has no length reaching " + Num(required) + " (longest " +
           Num(lengths.empty() ? 0 : lengths.back().first) + ")");
      return;
    }
    const double length = lengths[i].first;
    // How far the chosen screw enters the target plate. In the same example it is 35 + 11 - 30 =
    // 16, which is then held against the reach the link row allows and against the plate's
    // thickness.
    const double reach = length + head - depth;
    if (reach > lengths[i].second)
      Fail(where + ": " + table + ", L = " + Num(length) + ": reaches " + Num(reach) +
           " into the plate, deeper than its field 1 allows (" + Num(lengths[i].second) + ")");
    if (head + s.rf2 * s.d > first)
      Fail(where + ": the first plate (" + Num(first) + ") is thinner than the counterbore " +
           Num(head) + " + SHCS1 RF2 x D " + Num(s.rf2 * s.d));
    if (target < s.rf1 * s.d)
      Fail(where + ": the plate screwed into (" + Num(target) + ") is thinner than SHCS1 RF1 x D " +
           Num(s.rf1 * s.d));
    if (reach > target)
      Fail(where + ": " + table + ", L = " + Num(length) +
           " passes the far face of the plate it "
           "is screwed into (reaches " +
           Num(reach) + " into " + Num(target) + ")");
    // RA1 is measured from the drill's axis, so its complement gives the height of the point: at
    // RA1 59 the factor is about 0.6, and a drill of RD4 8.5 has a point about 2.55 long.
    const double t = std::tan((90 - s.ra1) * std::numbers::pi / 180);
    // The drilled depth is the reach plus half of D plus the point: 16 + 5 + 2.55 = 23.55 breaks
    // through a 20 plate, which is a note, not a failure. A screw that passes the far face itself
    // was reported above.
    if (reach <= target && s.d / 2 + reach + t * s.rd4 / 2 >= target)
      Note(where + ": the tapped hole for " + table + ", L = " + Num(length) +
           " is drilled through the " + Num(target) + " plate");
  }

  // Fixing length and second length (Z00, Z03): both largest-not-above.
  void CheckTwoLengths(const std::string& where, const Pillar& p, double held, double target) {
    if (!p.ok) return;
    const std::string table = p.family + "_Link D1 = " + Num(p.d1);
    // Below any usable length, so a negative value after the loop means that no row fits.
    double fixed = -1;
    for (const auto& row : p.links)
      if (row[1] <= held) fixed = std::max(fixed, row[1]);
    if (fixed < 0) {
      Fail(where + ": " + table + " has no fixing length up to the plate thickness " + Num(held));
      return;
    }
    // Searched only among rows with the chosen fixing length. For rows (20, 15), (20, 25) and (25,
    // 30), a held plate of 22 and a target of 28, the result is 20 and then 25. The exact
    // comparison is sound because `fixed` was copied from one of these rows.
    double second = -1;
    for (const auto& row : p.links)
      if (row[1] == fixed && row[2] <= target) second = std::max(second, row[2]);
    if (second <= 0)
      Fail(where + ": " + table + " has no guiding length up to " + Num(target) +
           " for the fixing length " + Num(fixed));
    else if (second < target / 2)
      Fail(where + ": " + table + ": the guiding length " + Num(second) +
           " reaches less than "
           "half into the " +
           Num(target) + " plate");
    if (p.pocketDepth >= held)
      Fail(where + ": the " + p.family + " pocket (" + Num(p.pocketDepth) +
           ") is as deep as the plate " + Num(held));
  }

  // Replays the length choices for every combination of the thicknesses on offer. Components
  // without complete values are skipped through their ok flag, tested here or in the called check.
  void CheckLengths(const MouldRow& m, const Thicknesses& th, bool small, const Screw& k10s,
                    const Screw& k70s, const Pillar& z00, const Pillar& z03, const Pillar& z011,
                    const Pillar& z11, const ReturnPin& z41, const Column& z551) {
    const std::string w = m.Where() + ", ";
    // Writes the plates of a combination into the finding, for example " (K10 20, K20 30)". The
    // text starts with two characters, so a size above 2 means an entry is already there and a
    // comma is due.
    auto plates = [](std::initializer_list<std::pair<const char*, double>> list) {
      std::string s = " (";
      for (const auto& [name, t] : list)
        s += std::string(s.size() > 2 ? ", " : "") + name + " " + Num(t);
      return s + ")";
    };
    // t20a takes the part of whichever K20 a check is about: the injection plate for the K10
    // screws and the pillars, the ejection plate for screws that come up through the K40.
    for (double t20a : th.k20) {
      for (double t10 : th.k10)
        CheckScrew(w + "type 1, Z31 screws K10 into K20" + plates({{"K10", t10}, {"K20", t20a}}),
                   k10s, t10, t10, t20a);
      for (double t40 : th.k40) {
        for (double t10 : th.k10)
          CheckScrew(w + "type 1, Z31 screws K10 and K40 into K20" +
                         plates({{"K10", t10}, {"K40", t40}, {"K20", t20a}}),
                     k10s, t10 + t40, t10, t20a);
        for (double t16 : th.k16)
          CheckScrew(w + "types 2 and 3, Z31 screws K16 and K40 into K20" +
                         plates({{"K16", t16}, {"K40", t40}, {"K20", t20a}}),
                     k10s, t16 + t40, t16, t20a);
      }
      for (double t20b : th.k20) {
        const std::string pair = plates({{"K20", t20a}, {"K20", t20b}});
        CheckTwoLengths(w + "type 1, Z00" + pair, z00, t20a, t20b);
        CheckTwoLengths(w + "type 2, Z03" + pair, z03, t20a, t20b);
        if (z011.ok) {
          // This pillar has one length through both plates. For 20 and 30 the longest up to 50 is
          // taken: a length of 40 leaves 20 in the second plate and passes, while 30 leaves 10,
          // less than half of 30, and fails.
          const double required = t20a + t20b;
          double chosen = -1;
          for (const auto& row : z011.links)
            if (row[1] <= required) chosen = std::max(chosen, row[1]);
          const std::string table = "Z011_Link D1 = " + Num(z011.d1);
          if (chosen <= 0)
            Fail(w + "type 3, Z011" + pair + ": " + table + " has no length up to " +
                 Num(required));
          else if (chosen - t20a < t20b / 2)
            Fail(w + "type 3, Z011" + pair + ": " + table + ": the length " + Num(chosen) +
                 " reaches less than half into the " + Num(t20b) + " plate");
          if (z011.pocketDepth >= t20a)
            Fail(w + "type 3, Z011" + pair + ": the head pocket is as deep as the plate");
        }
      }
      if (z11.ok) {
        // The longest body not above the plate thickness, which must still fill at least half of
        // the plate: for a 30 plate, 15 is enough and 14 is not.
        double body = -1;
        for (const auto& row : z11.links)
          if (row[1] <= t20a) body = std::max(body, row[1]);
        if (body <= 0)
          Fail(w + "Z11 (K20 " + Num(t20a) + "): Z11_Link D1 = " + Num(z11.d1) +
               " has no body length up to the plate thickness");
        else if (body < t20a / 2)
          Fail(w + "Z11 (K20 " + Num(t20a) + "): the body length " + Num(body) +
               " is less than half the plate");
        if (z11.pocketDepth >= t20a)
          Fail(w + "Z11 (K20 " + Num(t20a) + "): the collar pocket is as deep as the plate");
      }
      // The stub enters the injection K10 and must end inside it, so a stub as long as the plate
      // is thick fails.
      if (z00.ok)
        for (double t10 : th.k10)
          if (z00.f >= t10)
            Fail(w + "type 1, Z00: the stub F " + Num(z00.f) + " is not shorter than the K10 " +
                 Num(t10));
    }
    if (!small)
      for (double t70 : th.k70)
        for (double t60 : th.k60)
          CheckScrew(w + "Z31 screws K70 into K60" + plates({{"K70", t70}, {"K60", t60}}), k70s,
                     t70, t70, t60);
    // Return pins: from the K60's lower face up through the mould plate; the catalogue length
    // is the first listed length after the last one that is too short, so both must exist.
    if (z41.ok && z551.ok)
      for (double t40 : th.k40)
        for (double t70 : th.k70)
          for (double t20 : th.k20) {
            // The K60's lower face lies H plus K70 above the bottom plate, and the K20's far face
            // lies K40 plus K20 above it. With K40 60, H 5, K70 15 and K20 25 the pin needs 65.
            const double required = t40 - z551.h - t70 + t20;
            const std::string where = w + "Z41" +
                                      plates({{"K40", t40}, {"K70", t70}, {"K20", t20}}) +
                                      ": Z41_Link D1 = " + Num(z41.d1);
            // A shortest length equal to the one needed fails too: for 65 needed, a list of 60 and
            // 70 passes, but one that starts at 65 has no shorter entry before it.
            if (z41.lengths.front() >= required)
              Fail(where + ": the shortest length " + Num(z41.lengths.front()) +
                   " is not below the length needed, " + Num(required));
            if (z41.lengths.back() < required) Fail(where + ": no length reaches " + Num(required));
            if (z41.rf1 * z41.rd1 >= t20)
              Fail(where + ": the guided length (CP1 RF1 x RD1 " + Num(z41.rf1 * z41.rd1) +
                   ") is not shorter than the K20 plate");
          }
    // Kept out of the loops above because the pin's head pocket depends on the K60 alone and does
    // not need the column's values.
    if (z41.ok)
      for (double t60 : th.k60)
        if (z41.k + z41.rp1 >= t60)
          Fail(w + "Z41: the head pocket (" + Num(z41.k + z41.rp1) + ") is as deep as the K60 " +
               Num(t60));
  }

  // The plug-in collects at most 101 link rows of one size.
  void CheckLinkCapacity() {
    for (const char* name :
         {"Z011_Link", "Z03_Link", "Z41_Link", "Z11_Link", "Z00_Link", "Z31_Link"}) {
      const Table* t = Load(false, name);
      if (!t) continue;
      std::map<std::string, int> count;
      // Rows are counted by the text of the key. Exactly 101 rows of one size still pass.
      for (const auto& row : t->rows) ++count[dao::ToText(row[0])];
      for (const auto& [key, n] : count)
        if (n > 101)
          Fail(t->file + ", table " + name + ", size " + key + ": " + std::to_string(n) +
               " rows, more than the 101 a lookup can collect");
    }
  }

  // Looks at the list of names without opening anything. Load would record a failure for an absent
  // table, whereas CheckMaterials wants to treat that case as a note.
  bool HasTable(const std::string& name) const {
    for (const std::string& t : cat_->TableNames())
      if (dao::SameName(t, name)) return true;
    return false;
  }

  // One density per material, for the masses of the bill of materials; a catalogue without the
  // table (a supplier's own file) still builds moulds, its bills just carry no masses.
  void CheckMaterials() {
    for (const char* optional : {"Material", "Metadata"})
      if (!HasTable(optional))
        Note(cat_->Name() + ": no table " + optional + " (bills of materials from it carry " +
             (std::string_view(optional) == "Material" ? "no masses)" : "no description of it)"));
    // Ends here quietly, since the loop above has already left the note.
    if (!HasTable("Material")) return;
    const Table* t = Load(false, "Material");
    if (!t) return;
    const auto name = dao::FindColumn(t->columns, "MATERIAL");
    const auto density = dao::FindColumn(t->columns, "DENSITY");
    if (!name || !density) {
      Fail(t->file + ", table Material: needs the fields MATERIAL and DENSITY");
      return;
    }
    // Maps a normalised material name to the first row that has it, so a third occurrence is also
    // reported against the first.
    std::map<std::string, std::size_t> seen;
    for (std::size_t r = 0; r < t->rows.size(); ++r) {
      const std::string where = t->file + ", table Material, row " + std::to_string(r + 1);
      std::string key;
      // Names are compared in lower case and without blanks or tabs at the ends, so " Steel" and
      // "steel" count as one material. The cast to unsigned char is needed because tolower is
      // undefined for negative char values.
      for (char c : dao::ToText(t->rows[r][*name]))
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      key.erase(0, key.find_first_not_of(" \t"));
      // For a name of blanks the line above has already emptied the key; find_last_not_of then
      // gives npos, which wraps to 0 when one is added, and the erase does nothing.
      key.erase(key.find_last_not_of(" \t") + 1);
      if (key.empty())
        Fail(where + ", field MATERIAL: names no material");
      else if (auto [it, isNew] = seen.emplace(key, r); !isNew)
        Fail(where + ", field MATERIAL: the material of row " + std::to_string(it->second + 1) +
             " again (one density per material)");
      try {
        const double value = dao::ToDouble(t->rows[r][*density]);
        // The negated range test also rejects a NaN, which would slip through separate tests for
        // too low and too high.
        if (!(value >= 0.5 && value <= 25))
          Fail(where + ", field DENSITY: " + Num(value) +
               " kg/dm³ is no density of a solid "
               "material (0.5 to 25)");
      } catch (const dao::Error& e) {
        Fail(where + ", field DENSITY: " + e.what());
      }
    }
  }

  CheckLimits limits_;
  std::shared_ptr<dao::Database> cat_, rule_;
  // Keyed by "cat:" or "rule:" and the table name. An entry without a value marks a table whose
  // reading failed.
  std::map<std::string, std::optional<Table>> tables_;
  // Rows whose fields could all be read, in stored order; Run checks exactly these.
  std::vector<MouldRow> moulds_;
  std::vector<Finding> findings_;
  // Texts already issued, one set for FailOnce and one for Note. Plain Fail does not consult
  // either.
  std::set<std::string> reported_, notes_;
};

}  // namespace

// Findings come back in the order the checks made them, notes mixed with failures, and a file that
// cannot be opened appears as a failure among them. An empty list means that no check had anything
// to report.
std::vector<Finding> CheckCatalogue(const std::string& catalogueFile, const std::string& ruleFile,
                                    const CheckLimits& limits) {
  return Checker(catalogueFile, ruleFile, limits).Run();
}

}  // namespace catalogue
