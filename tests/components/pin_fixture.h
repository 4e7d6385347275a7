// What the tests of the headed pins (Z011, Z03, Z00, Z41) and the screws (Z31) share: a back end
// that answers the screw questions from a list and records every box with its title and buttons,
// the message texts those families look up, a lookup prepared on measured depths without a plate
// stack, the records a part carries, and the volume of cylinders and cones.
#pragma once

#include <cmath>
#include <deque>
#include <numbers>
#include <string>
#include <vector>

#include "component_fixture.h"
#include "fendrel/catalogue/catalogue.h"
#include "fendrel/components/placement_core.h"

namespace fendrel::testing {

struct ShownBox {
  std::string text, title;
  forms::MessageButtons buttons = forms::MessageButtons::Ok;
  bool defaultIsSecond = false;
};

// Message boxes are answered from `answers` in order; when none is left, by their default button.
class AnsweringBackend : public forms::Backend {
 public:
  void RunModal(forms::Form&) override {}
  int ShowMessageBox(const forms::MessageBoxRequest& r) override {
    boxes.push_back({r.text, r.title, r.buttons, r.defaultIsSecond});
    if (!answers.empty()) {
      const int a = answers.front();
      answers.pop_front();
      return a;
    }
    if (r.buttons == forms::MessageButtons::Ok) return forms::kResultOk;
    return r.defaultIsSecond ? forms::kResultNo : forms::kResultYes;
  }
  void Beep() override { ++beeps; }

  std::deque<int> answers;
  std::vector<ShownBox> boxes;
  int beeps = 0;
};

inline double CylinderVolume(double r, double h) {
  return std::numbers::pi * r * r * h;
}
inline double ConeVolume(double r, double h) {
  return std::numbers::pi * r * r * h / 3;
}
// A frustum from radius a to radius b over h.
inline double FrustumVolume(double a, double b, double h) {
  return std::numbers::pi * h * (a * a + a * b + b * b) / 3;
}

class PinTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    answering = std::make_shared<AnsweringBackend>();
    forms::SetBackend(answering);
    for (int n : {50,  60,  120, 121, 122, 125, 559, 560, 561, 563, 564, 600,
                  603, 604, 953, 954, 955, 956, 960, 970, 971, 972, 973, 974})
      s.Messages[static_cast<std::size_t>(n)] = "M" + std::to_string(n);
    s.Messages[961] = "no row %2 in %1";
    s.Messages[962] = "no rule %2 in %1";
  }

  void WriteTables(const std::vector<FixtureTable>& catalogue,
                   const std::vector<FixtureTable>& rules) {
    WriteCatalogue(CataloguePath(), catalogue);
    WriteCatalogue(RulePath(), rules);
  }

  // The state a lookup finds after the axis was located, without a plate stack: the family's
  // tables named and the catalogue open, ExtraDepthModel and CrossedThicknessModel (mm, stored in
  // model units as the search leaves them). Thickness entry 1 is the first plate crossed; the
  // target is the plate whose last crossing is `plateIndex`.
  void PrepareLookup(const FamilyTables& tables, double extraDepthMm,
                     std::vector<double> thicknessesMm, int plateIndex) {
    SetFamilyTables(s, tables);
    OpenCatalogue(s);
    s.ExtraDepthModel = extraDepthMm / 1000;
    s.CrossedThicknessModel.assign(101, 0.0);
    for (std::size_t i = 0; i < thicknessesMm.size(); ++i)
      s.CrossedThicknessModel[i + 1] = thicknessesMm[i] / 1000;
    s.PlateIndex = static_cast<short>(plateIndex);
  }

  // Solids of the drawing that carry a "MOULD" record with a CODE starting with `family` + "/".
  std::vector<korvex::SolidPtr> Parts(const std::string& family) const {
    std::vector<korvex::SolidPtr> parts;
    for (const auto& e : doc->Solids())
      if (const std::string* code = e->Code(); code && code->rfind(family + "/", 0) == 0)
        parts.push_back(e);
    return parts;
  }
  static const korvex::AttributeData* InsertOf(const korvex::SolidEntity& e) {
    for (const auto& r : e.records)
      if (r.hasInsert) return &r;
    return nullptr;
  }
  static double InsertValue(const korvex::AttributeData& r, int index) {
    for (const auto& [i, v] : r.values)
      if (i == index) return v;
    ADD_FAILURE() << "no insert value " << index;
    return 0;
  }

  std::shared_ptr<AnsweringBackend> answering;
};

}  // namespace fendrel::testing
