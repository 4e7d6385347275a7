// The STEP and glTF files of whole moulds built with `korvex build`, read back by real readers:
// FreeCAD and OCCT see one assembly named after the file with an instance per solid of the dump,
// a part per plate and one per component code of the bill of materials, named by their CODE; the
// instances, placed, give back the dump's boxes; the glTF validator finds no fault and every node
// carries its solid's tag and MOULD texts.
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "exchange_readers.h"
#include "mould_run.h"

namespace korvex::test {
namespace {

namespace fs = std::filesystem;

// What the dump and the bill of materials say the files must hold.
struct Expected {
  std::vector<nlohmann::json> solids;      // the dump's, in tag order
  std::vector<std::string> instanceNames;  // per solid: CODE, numbered where solids share it
  std::map<std::string, int> solidsNamed;  // CODE -> solids
  std::map<std::string, int> partsNamed;   // CODE -> distinct parts
};

// Plates are the K families of the catalogue: each plate is machined on its own, so each is a
// part; every other row is a component of one order code, one part however many are placed.
bool IsPlate(const std::string& code) {
  return code.rfind('K', 0) == 0;
}

Expected ExpectedOf(const fs::path& out) {
  Expected e;
  const auto dump = ReadJson(out / "drawing.json");
  e.solids = dump.at("solids").get<std::vector<nlohmann::json>>();
  std::sort(e.solids.begin(), e.solids.end(),
            [](const auto& a, const auto& b) { return a.at("tag") < b.at("tag"); });
  for (const auto& solid : e.solids) ++e.solidsNamed[MouldText(solid, "CODE")];
  std::map<std::string, int> numbered;
  for (const auto& solid : e.solids) {
    const std::string code = MouldText(solid, "CODE");
    e.instanceNames.push_back(
        e.solidsNamed[code] > 1 ? code + " (" + std::to_string(++numbered[code]) + ")" : code);
  }
  const auto bom = ReadJson(out / "bom.json");
  for (const auto& row : bom.at("items")) {
    const std::string code = row.at("CODE");
    e.partsNamed[code] = IsPlate(code) ? row.at("quantity").get<int>() : 1;
  }
  return e;
}

std::string TypeName(int type) {
  return "type" + std::to_string(type);
}

TEST(MouldExchange, FreecadShowsEachTypeAsOneAssemblyOfItsParts) {
  MouldRun run("freecad");
  std::vector<fs::path> outs, steps;
  for (int type : {1, 2, 3}) {
    outs.push_back(run.Build(type, TypeName(type)));
    steps.push_back(outs.back() / "mould.step");
  }
  const auto trees = FreecadTrees(steps, run.Work() / "trees.json");
  for (std::size_t i = 0; i < outs.size(); ++i) {
    SCOPED_TRACE(outs[i].filename().string());
    const Expected e = ExpectedOf(outs[i]);
    const auto& tree = trees[i];
    EXPECT_EQ(tree.at("assemblies"),
              (nlohmann::json{{{"label", "mould"}, {"solids", e.solids.size()}}}));
    EXPECT_EQ(tree.at("labels").get<decltype(e.solidsNamed)>(), e.solidsNamed);
    EXPECT_EQ(tree.at("parts").get<decltype(e.partsNamed)>(), e.partsNamed);
    double volume = 0;  // mm³, each rounded to a thousandth in the dump
    for (const auto& solid : e.solids) volume += solid.at("volume").get<double>();
    EXPECT_NEAR(tree.at("volume").get<double>(), volume, 1e-3 * e.solids.size());
  }
}

class MouldExchangeOfType : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    out = run.Build(GetParam());
    expected = ExpectedOf(out);
    ASSERT_FALSE(expected.solids.empty());
  }
  MouldRun run{TypeName(GetParam())};
  fs::path out;
  Expected expected;
};

TEST_P(MouldExchangeOfType, OcctReadsTheTreeAndEverySolidInPlace) {
  const StepRead read(out / "mould.step");
  const auto& shapes = read.shapes;
  const TDF_LabelSequence& roots = read.roots;
  ASSERT_EQ(roots.Length(), 1);
  ASSERT_TRUE(shapes->IsAssembly(roots.Value(1)));
  EXPECT_EQ(LabelName(roots.Value(1)), "mould");
  const TDF_LabelSequence components = read.Components(roots.Value(1));
  ASSERT_EQ(components.Length(), static_cast<int>(expected.solids.size()));

  std::map<std::string, const nlohmann::json*> solidNamed;
  for (std::size_t i = 0; i < expected.solids.size(); ++i)
    solidNamed[expected.instanceNames[i]] = &expected.solids[i];
  std::set<std::string> instanceNames;
  std::map<std::string, std::set<int>> partsNamed;
  for (int i = 1; i <= components.Length(); ++i) {
    const TDF_Label component = components.Value(i);
    const std::string name = LabelName(component);
    SCOPED_TRACE(name);
    instanceNames.insert(name);
    TDF_Label part;
    ASSERT_TRUE(shapes->GetReferredShape(component, part));
    partsNamed[LabelName(part)].insert(part.Tag());
    const auto solid = solidNamed.find(name);
    if (solid == solidNamed.end()) continue;  // the name check below reports it
    // The part's own shape moved by the instance's placement is the solid of the dump.
    const TopoDS_Shape placed =
        shapes->GetShape(part).Moved(XCAFDoc_ShapeTool::GetLocation(component));
    Bnd_Box box;
    BRepBndLib::AddOptimal(placed, box, false, false);
    ASSERT_FALSE(box.IsVoid());
    double got[6];
    box.Get(got[0], got[1], got[2], got[3], got[4], got[5]);
    const auto& want = solid->second->at("bbox");  // mm
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], want[k].get<double>() / 1000, 1e-6) << k;
  }
  EXPECT_EQ(instanceNames,
            std::set<std::string>(expected.instanceNames.begin(), expected.instanceNames.end()));
  std::map<std::string, int> partCounts;
  for (const auto& [name, labels] : partsNamed) partCounts[name] = static_cast<int>(labels.size());
  EXPECT_EQ(partCounts, expected.partsNamed);
}

TEST_P(MouldExchangeOfType, GlbIsValidWithANodePerSolidCarryingItsTexts) {
  const fs::path file = out / "mould.glb";
  const auto issues = GltfIssues(file, run.Work() / "report.json");
  EXPECT_EQ(issues.at("errors"), 0) << issues.dump(1);
  EXPECT_EQ(issues.at("warnings"), 0) << issues.dump(1);

  const auto gltf = GlbJson(FileBytes(file));
  const auto& scene = gltf.at("scenes").at(0).at("nodes");
  ASSERT_EQ(scene.size(), 1u);
  const auto& root = gltf.at("nodes").at(scene.at(0).get<int>());
  EXPECT_EQ(root.at("name"), "mould");
  const auto& children = root.at("children");
  ASSERT_EQ(children.size(), expected.solids.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto& node = gltf.at("nodes").at(children.at(i).get<int>());
    SCOPED_TRACE(expected.instanceNames[i]);
    EXPECT_EQ(node.at("name"), expected.instanceNames[i]);
    EXPECT_EQ(node.at("extras").at("tag"), expected.solids[i].at("tag"));
    EXPECT_EQ(node.at("extras").at("MOULD"), MouldTexts(expected.solids[i]));
  }
}

INSTANTIATE_TEST_SUITE_P(Types, MouldExchangeOfType, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return TypeName(info.param); });

}  // namespace
}  // namespace korvex::test
