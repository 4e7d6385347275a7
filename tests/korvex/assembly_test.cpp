// The drawing as a product structure: which solids share a part, that every instance put back at
// its placement is its solid again, and the STEP and glTF files read back by OCCT's reader, by
// FreeCAD and by the glTF validator as one assembly with the parts' names, descriptions and counts.
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Builder.hxx>
#include <Poly_Triangulation.hxx>
#include <gp_Pln.hxx>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "exchange_readers.h"
#include "host_fixture.h"
#include "korvex/io/assembly.h"
#include "korvex/io/assembly_writers.h"
#include "korvex/io/outputs.h"

namespace korvex::test {
namespace {

namespace fs = std::filesystem;

class AssemblyTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    cad->CreateLayer("INJECTION", injection);
    cad->CreateLayer("EJECTION", ejection);
    dir = fs::temp_directory_path() / ("korvex-assembly-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A solid with a bill-of-materials record on a layer.
  std::shared_ptr<cad::Solid> Coded(std::shared_ptr<cad::Solid> s, const char* code,
                                    const char* description, std::int16_t layer) {
    s->Fetch();
    s->Style()->SetLayer(layer);
    s->Style()->SetColour(layer == injection ? 9 : 4);
    s->Commit();
    auto record = com::Create<cad::AttributeRecord>(cad::classes::kAttributeRecord);
    record->SetClass("MOULD");
    record->SetText("DESCRIPTION", description);
    record->SetText("CODE", code);
    record->AttachTo(s->Tag());
    return s;
  }
  // A stepped pin along -z from (x, y, z), as one union: a head and a shank.
  std::shared_ptr<cad::Solid> Pin(double x, double y, double z, int dirZ = -1) {
    auto head = Cylinder(10, 8, x, y, z, dirZ);
    auto shank = Cylinder(6, 60, x, y, z + dirZ * 8, dirZ);
    modeller->Unite(*Solids(head, shank));
    EXPECT_EQ(modeller->Status(), 0);
    return modeller->LastSolid();
  }
  std::shared_ptr<cad::Solid> CopyOf(const cad::Solid& s) {
    modeller->Copy(const_cast<cad::Solid&>(s));
    return modeller->LastSolid();
  }

  std::int16_t injection = 0, ejection = 0;
  fs::path dir;
};

// Every instance at its placement is its solid: the same volume and the same box.
void ExpectInstancesAreTheSolids(const Assembly& assembly, const Document& doc) {
  ASSERT_EQ(assembly.instances.size(), doc.SolidCount());
  for (const AssemblyInstance& i : assembly.instances) {
    SCOPED_TRACE("solid " + std::to_string(i.tag));
    const TopoDS_Shape placed =
        BRepBuilderAPI_Transform(assembly.parts.at(i.part).shape, i.placement, true).Shape();
    const SolidEntity& solid = *doc.FindSolid(i.tag);
    EXPECT_NEAR(shapes::Volume(placed), shapes::Volume(solid.shape), 1e-15);
    const auto got = shapes::BoundingBox(placed), want = shapes::BoundingBox(solid.shape);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << k;
  }
}

TEST_F(AssemblyTest, SolidsShareAPartOnlyWhenTheyAreTheSameThingMoved) {
  struct Case {
    const char* what;
    std::function<void()> draw;
    std::size_t parts;
  };
  const std::vector<Case> cases{
      {"a moved copy",
       [&] {
         auto a = Coded(Pin(0, 0, 0), "Z31/ 12 x 35", "Socket head cap screw", injection);
         modeller->Translate(*Solids(CopyOf(*a)), *Vector(1, 0, 0), 100 * kMm);
       },
       1},
      {"the same pin made again elsewhere, upside down and turned",
       [&] {
         Coded(Pin(0, 0, 0), "Z31/ 12 x 35", "Socket head cap screw", injection);
         Coded(Pin(50, 20, -100, 1), "Z31/ 12 x 35", "Socket head cap screw", injection);
         auto c = Coded(Pin(-50, 0, 0), "Z31/ 12 x 35", "Socket head cap screw", injection);
         modeller->Rotate(*Solids(c), *Vector(1, 1, 0), *Point(-50, 0, 0), 30);
       },
       1},
      {"one code, another length",
       [&] {
         Coded(Cylinder(6, 60, 0, 0, 0), "Z41/ 16 x 160", "Return pin", ejection);
         Coded(Cylinder(6, 50, 40, 0, 0), "Z41/ 16 x 160", "Return pin", ejection);
       },
       2},
      {"one code, another layer",
       [&] {
         Coded(Pin(0, 0, 0), "Z31/ 12 x 35", "Socket head cap screw", injection);
         Coded(Pin(40, 0, 0), "Z31/ 12 x 35", "Socket head cap screw", ejection);
       },
       2},
      {"two plates of one code, one of them drilled",
       [&] {
         Coded(Box(100, 100, 20, 0, 0, 0), "K10/ 100 100/ 20", "Clamping plate", injection);
         auto b =
             Coded(Box(100, 100, 20, 0, 0, 100), "K10/ 100 100/ 20", "Clamping plate", injection);
         modeller->Subtract(*b, *Solids(Cylinder(5, 200, 20, 0, -10)));
       },
       2},
      {"the same plate of one code, another description",
       [&] {
         Coded(Box(100, 100, 20, 0, 0, 0), "K10/ 100 100/ 20", "Clamping plate, injection side",
               injection);
         Coded(Box(100, 100, 20, 0, 0, 100), "K10/ 100 100/ 20", "Clamping plate, ejection side",
               injection);
       },
       2},
      {"identical solids without a code",
       [&] {
         Box(10, 10, 10, 0, 0, 0);
         Box(10, 10, 10, 50, 0, 0);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.draw();
    doc->FinishPendingWork();
    const Assembly built = MakeAssembly(*doc);
    EXPECT_EQ(built.parts.size(), c.parts);
    ExpectInstancesAreTheSolids(built, *doc);
    // A saved drawing has no record of how its solids were made: its parts are found from the
    // geometry alone, and never wrongly.
    doc->Save(dir / "drawing.kxd");
    const auto loaded = Document::Load(dir / "drawing.kxd");
    const Assembly fromFile = MakeAssembly(*loaded);
    EXPECT_GE(fromFile.parts.size(), c.parts);
    ExpectInstancesAreTheSolids(fromFile, *loaded);
  }
}

// A drawing without solids still makes a file that readers take: its root alone.
TEST_F(AssemblyTest, GlbOfAnEmptyDrawingIsValid) {
  const fs::path file = dir / "empty.glb";
  WriteGlb(*doc, file);
  const auto gltf = GlbJson(FileBytes(file));
  EXPECT_EQ(gltf.at("nodes"), (nlohmann::json{{{"name", "empty"}}}));
  const auto issues = GltfIssues(file, dir / "report.json");
  EXPECT_EQ(issues.at("errors"), 0) << issues.dump(1);
  EXPECT_EQ(issues.at("warnings"), 0) << issues.dump(1);
}

// The unit square in the XY plane as one face meshed as an n x n grid of nodes, or as one
// triangle (half of it) when n is 0.
TopoDS_Face GridFace(int n) {
  TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0, 1, 0, 1).Face();
  Handle(Poly_Triangulation) mesh;
  if (n == 0) {
    mesh = new Poly_Triangulation(3, 1, true);
    for (int i = 0; i < 3; ++i) {
      const gp_Pnt2d uv(i == 1, i == 2);
      mesh->SetNode(i + 1, gp_Pnt(uv.X(), uv.Y(), 0));
      mesh->SetUVNode(i + 1, uv);
    }
    mesh->SetTriangle(1, Poly_Triangle(1, 2, 3));
  } else {
    mesh = new Poly_Triangulation(n * n, 2 * (n - 1) * (n - 1), true);
    const auto node = [n](int i, int j) { return j * n + i + 1; };
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const gp_Pnt2d uv(i / (n - 1.0), j / (n - 1.0));
        mesh->SetNode(node(i, j), gp_Pnt(uv.X(), uv.Y(), 0));
        mesh->SetUVNode(node(i, j), uv);
      }
    int t = 0;
    for (int j = 0; j + 1 < n; ++j)
      for (int i = 0; i + 1 < n; ++i) {
        mesh->SetTriangle(++t, Poly_Triangle(node(i, j), node(i + 1, j), node(i + 1, j + 1)));
        mesh->SetTriangle(++t, Poly_Triangle(node(i, j), node(i + 1, j + 1), node(i, j + 1)));
      }
  }
  BRep_Builder().UpdateFace(face, mesh);
  return face;
}

// A part of more vertices than 16-bit indices can number takes 32-bit ones, after a part whose
// 16-bit indices end off a 4-byte boundary (which the next part's must start on): the validator
// finds every index in range and aligned, and the triangles cover the faces' areas (half a square
// metre and a square metre), which indices numbered from the wrong vertex would not.
TEST_F(AssemblyTest, GlbTakesPartsOfMoreVerticesThanShortIndicesNumber) {
  Assembly assembly;
  assembly.parts = {{GridFace(0), "half", "", 7, ""}, {GridFace(260), "grid", "", 7, ""}};
  assembly.instances = {{0, gp_Trsf(), "half", 1, nullptr}, {1, gp_Trsf(), "grid", 2, nullptr}};
  const fs::path file = dir / "big.glb";
  WriteGlbAssembly(assembly, file);
  const auto issues = GltfIssues(file, dir / "report.json");
  EXPECT_EQ(issues.at("errors"), 0) << issues.dump(1);
  EXPECT_EQ(issues.at("warnings"), 0) << issues.dump(1);
  const std::string bytes = FileBytes(file);
  const auto gltf = GlbJson(bytes);
  std::vector<int> indexTypes;
  for (const auto& mesh : gltf.at("meshes"))
    indexTypes.push_back(gltf.at("accessors")
                             .at(mesh.at("primitives").at(0).at("indices").get<int>())
                             .at("componentType"));
  EXPECT_EQ(indexTypes, (std::vector<int>{5123, 5125}));  // unsigned short, unsigned int
  const auto placed = GlbChildTriangles(bytes, gltf);
  ASSERT_EQ(placed.size(), 2u);
  for (const auto& [triangles, area] : {std::pair{placed[0], 0.5}, {placed[1], 1.0}}) {
    double sum = 0;
    for (std::size_t c = 0; c + 2 < triangles.corners.size(); c += 3) {
      const auto &a = triangles.corners[c], &b = triangles.corners[c + 1],
                 &d = triangles.corners[c + 2];
      // Seen from +Y (the drawing's +Z) the triangles turn anticlockwise in X and -Z.
      sum += ((b[0] - a[0]) * (a[2] - d[2]) - (a[2] - b[2]) * (d[0] - a[0])) / 2;
    }
    EXPECT_NEAR(sum, area, 1e-9);
  }
}

// A small mould: two plates of one code (different holes), four pins of one code, two screws of
// one code on the other side, a solid without a record.
class AssemblyFilesTest : public AssemblyTest {
 protected:
  void SetUp() override {
    AssemblyTest::SetUp();
    auto top =
        Coded(Box(200, 200, 20, 0, 0, 0), "K10/ 200 200/ 20", "Clamping plate, top", injection);
    auto bottom = Coded(Box(200, 200, 20, 0, 0, -100), "K10/ 200 200/ 20", "Clamping plate, bottom",
                        ejection);
    modeller->Subtract(*bottom, *Solids(Cylinder(20, 50, 0, 0, -110)));
    for (auto [x, y] : {std::pair{60, 60}, {-60, 60}, {60, -60}, {-60, -60}})
      Coded(Pin(x, y, 28), "Z00/ 24x 85", "Guide pillar", injection);
    for (int x : {-80, 80})
      Coded(Pin(x, 0, -110, 1), "Z31/ 12 x 35", "Socket head cap screw", ejection);
    Cylinder(5, 10, 0, 0, 50);
  }
  // Names and how often each comes.
  const std::map<std::string, int> kPartsWanted{
      {"K10/ 200 200/ 20", 2}, {"Z00/ 24x 85", 4}, {"Z31/ 12 x 35", 2}};
};

TEST_F(AssemblyFilesTest, StepReadsBackAsOneAssemblyOfNamedPlacedParts) {
  const fs::path file = dir / "mould.step";
  WriteStep(*doc, file);
  const StepRead read(file);
  const auto& shapes = read.shapes;
  const TDF_LabelSequence& roots = read.roots;
  ASSERT_EQ(roots.Length(), 1);
  EXPECT_TRUE(shapes->IsAssembly(roots.Value(1)));
  EXPECT_EQ(LabelName(roots.Value(1)), "mould");
  const TDF_LabelSequence components = read.Components(roots.Value(1));
  ASSERT_EQ(components.Length(), static_cast<int>(doc->SolidCount()));
  std::map<std::string, int> instancesOf;
  std::set<int> partLabels;
  std::set<std::string> instanceNames;
  double volume = 0, want = 0;
  for (int i = 1; i <= components.Length(); ++i) {
    TDF_Label part;
    ASSERT_TRUE(shapes->GetReferredShape(components.Value(i), part));
    partLabels.insert(part.Tag());
    ++instancesOf[LabelName(part)];
    instanceNames.insert(LabelName(components.Value(i)));
    volume += shapes::Volume(shapes->GetShape(components.Value(i)));
  }
  for (const SolidPtr& s : doc->Solids()) want += shapes::Volume(s->shape);
  EXPECT_NEAR(volume, want, 1e-12);
  std::map<std::string, int> expected = kPartsWanted;
  expected["solid " + std::to_string(doc->Solids().back()->tag)] = 1;
  EXPECT_EQ(instancesOf, expected);
  EXPECT_EQ(partLabels.size(), 5u) << "two plates, one pillar, one screw, one solid";
  // Copies are numbered per name, so that no reader has to number them (and misread a size).
  EXPECT_EQ(instanceNames,
            (std::set<std::string>{"K10/ 200 200/ 20 (1)", "K10/ 200 200/ 20 (2)",
                                   "Z00/ 24x 85 (1)", "Z00/ 24x 85 (2)", "Z00/ 24x 85 (3)",
                                   "Z00/ 24x 85 (4)", "Z31/ 12 x 35 (1)", "Z31/ 12 x 35 (2)",
                                   "solid " + std::to_string(doc->Solids().back()->tag)}));

  // OCCT's reader keeps no product descriptions: they are looked for in the file (PRODUCT's id,
  // name and description).
  std::ifstream in(file);
  std::string step;  // the writer breaks long entities over lines: joined again
  for (std::string line; std::getline(in, line);)
    step += line.substr(std::min(line.find_first_not_of(' '), line.size()));
  for (const char* text : {"'K10/ 200 200/ 20','K10/ 200 200/ 20','Clamping plate, top'",
                           "'K10/ 200 200/ 20','K10/ 200 200/ 20','Clamping plate, bottom'",
                           "'Z00/ 24x 85','Z00/ 24x 85','Guide pillar'"})
    EXPECT_NE(step.find(text), std::string::npos) << text;
}

TEST_F(AssemblyFilesTest, FreecadShowsTheAssemblyTreeWithTheParts) {
  const fs::path file = dir / "mould.step";
  WriteStep(*doc, file);
  const auto tree = FreecadTrees({file}, dir / "tree.json").at(0);
  ASSERT_EQ(tree.at("assemblies"), (nlohmann::json{{{"label", "mould"}, {"solids", 9}}}));
  std::map<std::string, int> expected = kPartsWanted;
  expected["solid " + std::to_string(doc->Solids().back()->tag)] = 1;
  EXPECT_EQ(tree.at("labels").get<decltype(expected)>(), expected);
  double want = 0;
  for (const SolidPtr& s : doc->Solids()) want += shapes::Volume(s->shape) * 1e9;
  EXPECT_NEAR(tree.at("volume").get<double>(), want, 1e-3);  // mm³
}

TEST_F(AssemblyFilesTest, GlbNodesCarryTheInstanceNamesAndTheRecords) {
  const fs::path file = dir / "mould.glb";
  WriteGlb(*doc, file);
  const std::string bytes = FileBytes(file);
  ASSERT_GT(bytes.size(), 20u);
  ASSERT_EQ(bytes.substr(0, 4), "glTF");
  std::uint32_t total = 0, jsonLength = 0;
  std::memcpy(&total, bytes.data() + 8, 4);
  std::memcpy(&jsonLength, bytes.data() + 12, 4);
  EXPECT_EQ(total, bytes.size());
  EXPECT_EQ(jsonLength % 4, 0u);
  EXPECT_EQ(bytes.substr(16, 4), "JSON");
  EXPECT_EQ(bytes.substr(20 + jsonLength + 4, 4), std::string("BIN\0", 4));
  const auto gltf = GlbJson(bytes);
  const auto& root = gltf.at("nodes").at(gltf.at("scenes").at(0).at("nodes").at(0).get<int>());
  EXPECT_EQ(root.at("name"), "mould");
  const auto solids = doc->Solids();
  ASSERT_EQ(root.at("children").size(), solids.size());
  for (std::size_t i = 0; i < solids.size(); ++i) {
    const auto& node = gltf.at("nodes").at(root.at("children").at(i).get<int>());
    EXPECT_EQ(node.at("extras").at("tag"), solids[i]->tag);
    if (i >= 2 && i < 6) {
      EXPECT_EQ(node.at("name"), "Z00/ 24x 85 (" + std::to_string(i - 1) + ")");
      EXPECT_EQ(node.at("extras").at("MOULD"),
                (nlohmann::json{{"DESCRIPTION", "Guide pillar"}, {"CODE", "Z00/ 24x 85"}}));
    }
  }
  EXPECT_EQ(gltf.at("nodes").at(root.at("children").at(0).get<int>()).at("name"),
            "K10/ 200 200/ 20 (1)");
  EXPECT_FALSE(
      gltf.at("nodes").at(root.at("children").back().get<int>()).at("extras").contains("MOULD"));

  // The extras are written into the file after the writer: the validator still finds no fault.
  const auto issues = GltfIssues(file, dir / "report.json");
  EXPECT_EQ(issues.at("errors"), 0) << issues.dump(1);
  EXPECT_EQ(issues.at("warnings"), 0) << issues.dump(1);
}

// Each node's triangles, placed by the node and turned back from glTF's Y up into the drawing's
// Z up (x, y, z) = (X, -Z, Y), are its solid: the same box, within the chords' depth, and wound
// outwards with the normals on the outer side, which the volume they enclose shows (a face left
// facing inwards, the plate's hole among them, takes from it twice what it adds). Solids of one
// part share one mesh.
TEST_F(AssemblyFilesTest, GlbMeshesAreTheSolidsInPlaceFacingOutwards) {
  const fs::path file = dir / "mould.glb";
  WriteGlb(*doc, file);
  const std::string bytes = FileBytes(file);
  const auto gltf = GlbJson(bytes);
  const auto placed = GlbChildTriangles(bytes, gltf);
  const auto solids = doc->Solids();
  ASSERT_EQ(placed.size(), solids.size());
  const auto zUp = [](const std::array<double, 3>& p) {
    return std::array<double, 3>{p[0], -p[2], p[1]};
  };
  for (std::size_t i = 0; i < solids.size(); ++i) {
    SCOPED_TRACE("solid " + std::to_string(solids[i]->tag));
    const auto& corners = placed[i].corners;
    ASSERT_FALSE(corners.empty());
    std::array<double, 6> box{1e9, 1e9, 1e9, -1e9, -1e9, -1e9};
    double volume = 0;
    int againstNormals = 0;
    for (std::size_t c = 0; c + 2 < corners.size(); c += 3) {
      const auto a = zUp(corners[c]), b = zUp(corners[c + 1]), d = zUp(corners[c + 2]);
      for (const auto& p : {a, b, d})
        for (int k = 0; k < 3; ++k) {
          box[k] = std::min(box[k], p[k]);
          box[k + 3] = std::max(box[k + 3], p[k]);
        }
      // a . (b x d) / 6: the signed volume of the tetrahedron on the origin.
      const std::array<double, 3> cross{b[1] * d[2] - b[2] * d[1], b[2] * d[0] - b[0] * d[2],
                                        b[0] * d[1] - b[1] * d[0]};
      volume += (a[0] * cross[0] + a[1] * cross[1] + a[2] * cross[2]) / 6;
      const std::array<double, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]},
          v{d[0] - a[0], d[1] - a[1], d[2] - a[2]};
      const std::array<double, 3> m{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                    u[0] * v[1] - u[1] * v[0]};
      for (std::size_t k = c; k < c + 3; ++k) {
        const auto n = zUp(placed[i].normals[k]);
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1, 1e-6);
        if (m[0] * n[0] + m[1] * n[1] + m[2] * n[2] <= 0) ++againstNormals;
      }
    }
    EXPECT_EQ(againstNormals, 0);
    const auto want = shapes::BoundingBox(solids[i]->shape);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(box[k], want[k], 2e-4) << k;
    // The chords of the pins' 6 mm shanks cut off under 2 % of them.
    EXPECT_NEAR(volume, shapes::Volume(solids[i]->shape), 0.02 * shapes::Volume(solids[i]->shape));
  }
  const auto& root = gltf.at("nodes").at(gltf.at("scenes").at(0).at("nodes").at(0).get<int>());
  std::set<int> pillarMeshes;
  for (std::size_t i = 2; i < 6; ++i)
    pillarMeshes.insert(
        gltf.at("nodes").at(root.at("children").at(i).get<int>()).at("mesh").get<int>());
  EXPECT_EQ(pillarMeshes.size(), 1u);
  EXPECT_EQ(gltf.at("meshes").size(), 5u) << "two plates, one pillar, one screw, one solid";
}

}  // namespace
}  // namespace korvex::test
