// The exports read back: STEP with OCCT's reader (solids, colours, layers, names), glTF with the
// same bounding box and area, the bill of materials, the dump's shape, and all outputs in one
// folder.
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Interface_Static.hxx>
#include <Quantity_Color.hxx>
#include <RWGltf_CafReader.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TColStd_HSequenceOfExtendedString.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_LayerTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "exchange_readers.h"
#include "export_masks.h"
#include "host_fixture.h"
#include "korvex/host/palette.h"
#include "korvex/io/bom_catalogue.h"
#include "korvex/io/bom_files.h"
#include "korvex/io/outputs.h"

namespace korvex::test {
namespace {

namespace fs = std::filesystem;

// Two plates of one code on "INJECTION", one on "EJECTION", and a solid without a record.
class ExportsTest : public HostTest {
 protected:
  // Draws four solids whose boxes all differ, which lets the STEP test find each one by its box
  // alone. The plates stack from z = -30 to 40 mm, and the cylinder, 70 mm long from z = -30, runs
  // through the three of them. Tests rely on this drawing order: solid 0 is the first K20 plate
  // and solid 3 the cylinder.
  void SetUp() override {
    HostTest::SetUp();
    std::int16_t inj = 0, ej = 0;
    cad->CreateLayer("INJECTION", inj);
    cad->CreateLayer("EJECTION", ej);
    // One record object serves the three plates in turn. The tests expect each solid to keep the
    // texts it had at AttachTo, although the next call of `place` overwrites them here.
    auto record = com::Create<cad::AttributeRecord>(cad::classes::kAttributeRecord);
    auto place = [&](std::shared_ptr<cad::Solid> s, std::int16_t layer, int colour,
                     const char* code, const char* description) {
      s->Fetch();
      s->Style()->SetLayer(layer);
      s->Style()->SetColour(colour);
      s->Commit();
      // Without a code the solid gets no record, so STEP must fall back on a name made from its
      // tag and the bill of materials has no line for it.
      if (!code) return;
      record->SetClass("MOULD");
      record->SetText("DESCRIPTION", description);
      // The leading blank is deliberate: the CSV is expected to carry it through unchanged.
      record->SetText("DIMENSION", " 100 x 100 x 20");
      // A comma and quotes inside one value make the CSV writer quote the field and double the
      // inner quotes.
      record->SetText("MATERIAL", "1.1730, \"C45\"");
      record->SetText("TREATMENT", "");
      record->SetText("SUPPLIER", "HASCO");
      // CODE is the sixth text set, hence index 5 among the record's texts in the dump test.
      record->SetText("CODE", code);
      record->AttachTo(s->Tag());
    };
    place(Box(100, 100, 20, 0, 0, 0), inj, 9, "K20/ 100 100/ 20", "clamping plate");
    place(Box(100, 100, 20, 0, 0, 20), inj, 9, "K20/ 100 100/ 20", "clamping plate");
    place(Box(100, 100, 30, 0, 0, 0, -1), ej, 4, "K10/ 100 100/ 30", "back plate");
    // Layer 0 is not created here; a fresh drawing already has it, under the name "0".
    place(Cylinder(5, 70, 30, 30, -30), 0, 14, nullptr, nullptr);
    // The process id keeps test processes that run at the same time out of each other's folders; a
    // folder left behind by an earlier process with the same id is cleared first.
    dir = fs::temp_directory_path() / ("korvex-exports-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// Characters outside ASCII become '?', so a name damaged on its way through STEP shows up as a
// plain mismatch. The result is copied into the std::string before the temporary that owns the
// characters goes away.
std::string Text(const TCollection_ExtendedString& s) {
  return TCollection_AsciiString(s, '?').ToCString();
}

TEST_F(ExportsTest, StepReadsBackWithSolidsColoursLayersAndNames) {
  // A copy shares its geometry with the original and must still be a part of its own.
  modeller->LoadAllSolids();
  // Items of a CadList count from 1, so this copies the first plate drawn.
  modeller->Copy(*modeller->Solids()->ItemAs<cad::Solid>(1));
  // The move gives the copy a box of its own, x from 250 to 350 mm instead of -50 to 50; left in
  // place it could not be told from its original below. The vector gives only the direction, the
  // last argument the distance in metres.
  modeller->Translate(*Solids(modeller->LastSolid()), *Vector(1, 0, 0), 300 * kMm);
  const fs::path file = dir / "mould.step";
  WriteStep(*doc, file);
  const StepRead read(file);
  const auto& shapes = read.shapes;
  const auto& colours = read.colours;
  const auto& layers = read.layers;
  ASSERT_EQ(read.roots.Length(), 1) << "one assembly";
  const TDF_LabelSequence instances = read.Components(read.roots.Value(1));
  // The four solids of the fixture and the copy.
  ASSERT_EQ(instances.Length(), 5);
  // Instances come back in any order: each solid is found by its placed box; its style is its
  // part's.
  auto partOf = [&](const SolidEntity& s) {
    // Boxes are in metres, so the 1e-7 allowed for each coordinate below is a ten-thousandth of a
    // millimetre.
    const auto want = shapes::BoundingBox(s.shape);
    TDF_Label part;
    for (int i = 1; i <= instances.Length(); ++i) {
      // The shape of an instance label carries the instance's placement; the shape of the part it
      // refers to would not, and original and copy could then look alike.
      const auto got = shapes::BoundingBox(shapes->GetShape(instances.Value(i)));
      bool same = true;
      for (int k = 0; k < 6; ++k) same &= std::abs(got[k] - want[k]) < 1e-7;
      if (same && shapes->GetReferredShape(instances.Value(i), part))
        return std::pair{instances.Value(i), part};
    }
    // An ASSERT cannot be used in a lambda that returns a value. The failure is recorded and a
    // valid label returned, so that the loop can go on to the other solids.
    ADD_FAILURE() << "no instance with the box of solid " << s.tag;
    return std::pair{instances.Value(1), instances.Value(1)};
  };
  for (const SolidPtr& s : doc->Solids()) {
    SCOPED_TRACE(s->tag);
    const auto [instance, part] = partOf(*s);
    Handle(TDataStd_Name) name;
    ASSERT_TRUE(part.FindAttribute(TDataStd_Name::GetID(), name));
    // Code() is null for a solid without a record, here the cylinder.
    const std::string expected = s->Code() ? *s->Code() : "solid " + std::to_string(s->tag);
    EXPECT_EQ(Text(name->Get()), expected);
    Quantity_Color colour;
    // A reader may file a colour as a surface colour or as a general one; either will do.
    ASSERT_TRUE(colours->GetColor(part, XCAFDoc_ColorSurf, colour) ||
                colours->GetColor(part, XCAFDoc_ColorGen, colour));
    const Rgb rgb = PaletteRgb(s->colour);
    Standard_Real r, g, b;
    // Quantity_Color holds linear values, while the palette's are sRGB from 0 to 255. Asking for
    // sRGB makes the two comparable, to within one step of 255.
    colour.Values(r, g, b, Quantity_TOC_sRGB);
    EXPECT_NEAR(r * 255, rgb.r, 1.0);
    EXPECT_NEAR(g * 255, rgb.g, 1.0);
    EXPECT_NEAR(b * 255, rgb.b, 1.0);
    Handle(TColStd_HSequenceOfExtendedString) onLayers;
    ASSERT_TRUE(layers->GetLayers(part, onLayers));
    ASSERT_EQ(onLayers->Length(), 1);
    EXPECT_EQ(Text(onLayers->Value(1)), doc->LayerName(s->layer));
    const TopoDS_Shape shape = shapes->GetShape(instance);
    // 1e-12 m³ is a thousandth of a cubic millimetre.
    EXPECT_NEAR(shapes::Volume(shape), shapes::Volume(s->shape), 1e-12);
  }
}

// A solid of two pieces (a cut can leave one) is one part with both pieces, not an assembly of
// them: its name, colour and layer stay with the pieces, and the drawing's assembly stays the one.
TEST_F(ExportsTest, StepKeepsASolidOfTwoPiecesOnePart) {
  std::int16_t pieces = 0;
  cad->CreateLayer("PIECES", pieces);
  TopoDS_Compound two;
  BRep_Builder builder;
  builder.MakeCompound(two);
  // Two cubes of 10 mm with their centres 100 mm apart: they do not touch, so the compound really
  // holds two separate solids.
  for (const double x : {0.5, 0.6})
    builder.Add(two, shapes::MakeBox(0.010, 0.010, 0.010, gp_Pnt(x, 0, 0), gp_Vec(1, 0, 0),
                                     gp_Vec(0, 0, 1)));
  // The compound goes straight into the document, past the modeller, with colour 2 on the layer
  // just made.
  const SolidPtr split = doc->AddSolid(two, pieces, 2);
  AttributeData code;
  code.className = "MOULD";
  code.texts = {{"CODE", "Z99/ two pieces"}};
  doc->AddRecord(*split, code);
  const fs::path file = dir / "mould.step";
  WriteStep(*doc, file);

  const StepRead read(file);
  const auto& shapes = read.shapes;
  const auto& colours = read.colours;
  const auto& layers = read.layers;
  ASSERT_EQ(read.roots.Length(), 1) << "one assembly";
  const TDF_LabelSequence instances = read.Components(read.roots.Value(1));
  ASSERT_EQ(instances.Length(), static_cast<int>(doc->SolidCount()));
  TDF_Label part;
  // The part is looked up by the record's code, which no solid of the fixture has.
  for (int i = 1; i <= instances.Length(); ++i) {
    TDF_Label referred;
    if (shapes->GetReferredShape(instances.Value(i), referred) &&
        LabelName(referred) == "Z99/ two pieces")
      part = referred;
  }
  ASSERT_FALSE(part.IsNull()) << "no part named after the solid's code";
  EXPECT_FALSE(shapes->IsAssembly(part));
  const TopoDS_Shape shape = shapes->GetShape(part);
  int solids = 0;
  for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
    ++solids;
    Quantity_Color colour;
    // The colour may sit on the piece itself or on the part that holds it; both count as the piece
    // having it. The same goes for the layer below.
    EXPECT_TRUE(colours->GetColor(it.Current(), XCAFDoc_ColorSurf, colour) ||
                colours->GetColor(part, XCAFDoc_ColorSurf, colour));
    Standard_Real r, g, b;
    colour.Values(r, g, b, Quantity_TOC_sRGB);
    EXPECT_NEAR(g * 255, PaletteRgb(2).g, 1.0);
    EXPECT_NEAR(r * 255, PaletteRgb(2).r, 1.0);
    Handle(TColStd_HSequenceOfExtendedString) onLayers;
    EXPECT_TRUE(layers->GetLayers(it.Current(), onLayers) || layers->GetLayers(part, onLayers));
    // The handle stays null when neither lookup finds a layer, and the next line would then
    // dereference it.
    ASSERT_FALSE(onLayers.IsNull());
    ASSERT_EQ(onLayers->Length(), 1);
    EXPECT_EQ(Text(onLayers->Value(1)), "PIECES");
  }
  // Also guards the loop above: a shape without solids would skip its checks and pass them
  // unnoticed.
  EXPECT_EQ(solids, 2);
  EXPECT_NEAR(shapes::Volume(shape), 2 * 1e-6, 1e-12);
}

// A session that exports again, or a server that exports many drawings, must not number the
// second file on from the first.
TEST_F(ExportsTest, StepWrittenAgainInTheSameProcessIsTheSame) {
  // The assembly is named after the file: one name in two folders.
  for (const char* folder : {"first", "second"}) {
    fs::create_directories(dir / folder);
    WriteStep(*doc, dir / folder / "mould.step");
  }
  // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full. Only the time
  // stamp in FILE_NAME is masked, so a counter that ran on into the second file would show.
  EXPECT_TRUE(StepWithoutTimestamp(FileBytes(dir / "first" / "mould.step")) ==
              StepWithoutTimestamp(FileBytes(dir / "second" / "mould.step")));
}

// Compares the mesh read back from glTF with the exact solids of the drawing, first by extent and
// then by area. The area check catches a lost face that leaves the bounding box as it was.
TEST_F(ExportsTest, GlbLoadsBackWithTheSameBoundingBoxAndArea) {
  const fs::path file = dir / "mould.glb";
  WriteGlb(*doc, file);
  RWGltf_CafReader reader;
  Handle(TDocStd_Document) xdoc;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", xdoc);
  reader.SetDocument(xdoc);
  // The unit is given in metres, so 1.0 keeps the drawing's own unit. glTF has Y up, and the next
  // line has the reader turn the model back to Z up.
  reader.SetSystemLengthUnit(1.0);
  reader.SetSystemCoordinateSystem(RWMesh_CoordinateSystem_Zup);
  ASSERT_TRUE(reader.Perform(file.string().c_str(), Message_ProgressRange()));
  Bnd_Box got;
  // The shape read back is made of triangles, so its box must come from the triangulation; the
  // drawing's own box is taken from the exact geometry instead.
  BRepBndLib::Add(reader.SingleShape(), got, true);
  Bnd_Box want;
  for (const SolidPtr& s : doc->Solids()) BRepBndLib::Add(s->shape, want, false);
  double g[6], w[6];
  got.Get(g[0], g[1], g[2], g[3], g[4], g[5]);
  want.Get(w[0], w[1], w[2], w[3], w[4], w[5]);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(g[i], w[i], 2e-4) << i;  // the mesh lies on the faces
  // Every face is meshed: the triangles cover the solids' area, less only what chords cut off.
  GProp_GProps meshArea;
  // The last argument measures the triangles, as above.
  BRepGProp::SurfaceProperties(reader.SingleShape(), meshArea, false, true);
  double area = 0;
  for (const SolidPtr& s : doc->Solids()) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(s->shape, props);
    area += props.Mass();
  }
  // The tolerance must stay below the share of the smallest face, an end of the cylinder: 78.5 of
  // about 90,360 mm². A larger one would let a missing end pass.
  EXPECT_NEAR(meshArea.Mass(), area, 3e-4 * area);  // the smallest face is 9e-4 of it
  // The application keeps hold of the document until it is closed.
  XCAFApp_Application::GetApplication()->Close(xdoc);
}

TEST_F(ExportsTest, BillOfMaterialsAddsUpEqualCodes) {
  // A catalogue of the test's own: 1.1730 at 7.85 kg/dm³; a plate of 100 x 100 x 20 mm weighs
  // 200 cm³ x 7.85 g/cm³ = 1.570 kg.
  BomCatalogue catalogue;
  catalogue.file = "test.sqlite";
  // The key is the record's whole MATERIAL text, quotes included.
  catalogue.densities["1.1730, \"C45\""] = 7.85;
  catalogue.metadata = {{"NOTICE", "Demonstration data"}, {"VERSION", "7"}};
  WriteBomCsv(*doc, catalogue, dir / "bom.csv");
  WriteBomJson(*doc, catalogue, dir / "bom.json");
  std::ifstream csv(dir / "bom.csv");
  std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
  // The K20 plates share a line: 2 x 1.570 = 3.140 kg. The K10 plate is 30 mm thick, so 300 cm³ x
  // 7.85 g/cm³ = 2.355 kg, although its DIMENSION says 20: the mass follows the solid, not the
  // text. CODE_TRIMMED loses the blanks after the slashes but keeps the one between the sizes.
  EXPECT_EQ(text,
            "\"Bill of materials\"\r\n\"Catalogue\",\"Demonstration data; Version 7\"\r\n\r\n"
            "\"POSITION\",\"QUANTITY\",\"CODE\",\"CODE_TRIMMED\",\"DESCRIPTION\",\"DIMENSION\","
            "\"MATERIAL\",\"TREATMENT\",\"SUPPLIER\",\"UNIT_MASS_KG\",\"MASS_KG\",\"NOTE\"\r\n"
            "1,2,\"K20/ 100 100/ 20\",\"K20/100 100/20\",\"clamping plate\",\" 100 x 100 x 20\","
            "\"1.1730, \"\"C45\"\"\",\"\",\"HASCO\",1.570,3.140,\"\"\r\n"
            "2,1,\"K10/ 100 100/ 30\",\"K10/100 100/30\",\"back plate\",\" 100 x 100 x 20\","
            "\"1.1730, \"\"C45\"\"\",\"\",\"HASCO\",2.355,2.355,\"\"\r\n");
  const auto bom = nlohmann::json::parse(std::ifstream(dir / "bom.json"));
  ASSERT_EQ(bom.at("items").size(), 2u);
  EXPECT_EQ(bom["catalogue"]["NOTICE"], "Demonstration data");
  EXPECT_EQ(bom["items"][0]["position"], 1);
  EXPECT_EQ(bom["items"][0]["quantity"], 2);
  EXPECT_EQ(bom["items"][0]["CODE"], "K20/ 100 100/ 20");
  EXPECT_NEAR(bom["items"][0]["massKg"].get<double>(), 3.14, 1e-9);
  EXPECT_EQ(bom["items"][1]["SUPPLIER"], "HASCO");
}

TEST_F(ExportsTest, DumpHasTheDocumentedShape) {
  // Gives the first solid a second record, which has insert data but neither class nor texts.
  AttachInsert(doc->Solids()[0]->tag);
  const auto dump = nlohmann::json::parse(DumpJson(*doc));
  EXPECT_EQ(dump["units"], "mm");
  ASSERT_EQ(dump["layers"].size(), 3u);
  EXPECT_EQ(dump["layers"][1], (nlohmann::json{{"index", 1}, {"name", "INJECTION"}, {"state", 0}}));
  ASSERT_EQ(dump["solids"].size(), 4u);
  const auto& first = dump["solids"][0];
  EXPECT_EQ(first["tag"], doc->Solids()[0]->tag);
  EXPECT_EQ(first["layer"], "INJECTION");
  EXPECT_EQ(first["colour"], 9);
  // Compared exactly, as is the box below, so the dump must not let through the small errors of
  // converting from metres.
  EXPECT_EQ(first["volume"], 200000.0);
  EXPECT_EQ(first["bbox"], (nlohmann::json{-50, -50, 0, 50, 50, 20}));
  ASSERT_EQ(first["records"].size(), 2u);
  EXPECT_EQ(first["records"][0]["class"], "MOULD");
  EXPECT_EQ(first["records"][0]["texts"][5], (nlohmann::json{"CODE", "K20/ 100 100/ 20"}));
  // A record without insert data leaves the key out rather than writing it empty.
  EXPECT_FALSE(first["records"][0].contains("flags"));
  // The origin appears as it was set, 0.027, and is not converted to millimetres as volume and box
  // are. Each value comes as a pair of its index and its number.
  EXPECT_EQ(first["records"][1],
            nlohmann::json::parse(R"({"class": "", "texts": [], "flags": [1, 10, 100],
              "origin": [0, 0, 0.027], "direction": [0, 0, -1], "values": [[0, 0], [1, 100]]})"));
  EXPECT_EQ(dump["solids"][3]["layer"], "0");
}

TEST_F(ExportsTest, AllOutputsInOneFolderWithThePictureReportedApart) {
  std::string pictureError;
  OutputOptions options;
  options.onPictureError = [&](const std::string& m) { pictureError = m; };
  const char* display = std::getenv("DISPLAY");
  // Copied because the pointer from getenv need not outlive the unsetenv that follows.
  const std::string saved = display ? display : "";
  ::unsetenv("DISPLAY");  // the picture cannot be made: everything else still is
  const auto written = WriteOutputs(*doc, dir / "out", options);
  EXPECT_THROW(WriteOutputs(*doc, dir / "out2", {}), NoDisplayError)
      << "without a handler the missing picture is an error";
  // The environment belongs to the whole process, so tests that run later would otherwise lose
  // their display.
  if (!saved.empty()) ::setenv("DISPLAY", saved.c_str(), 1);
  const std::vector<std::string> names = {"drawing.kxd", "drawing.json", "mould.step", "mould.glb",
                                          "bom.csv",     "bom.json",     "bom.xlsx"};
  // The files are compared by position, so the order in which WriteOutputs returns them is part of
  // what is tested.
  ASSERT_EQ(written.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(written[i].filename(), names[i]);
    EXPECT_GT(fs::file_size(written[i]), 0u) << names[i];
  }
  // The message must name both the file that is missing and the reason for it.
  EXPECT_NE(pictureError.find("mould.png"), std::string::npos) << pictureError;
  EXPECT_NE(pictureError.find("DISPLAY"), std::string::npos) << pictureError;
  EXPECT_FALSE(fs::exists(dir / "out" / "mould.png"));
}

}  // namespace
}  // namespace korvex::test
