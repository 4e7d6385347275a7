// The drawing around the solids: layers and their flags, styles, attribute records and their reuse
// rules, work planes by name, units, hooks, by-name calls, and the drawing file.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "korvex/io/outputs.h"

namespace korvex::test {
namespace {

namespace fs = std::filesystem;

// Drives the drawing through the host objects a plug-in would use and then looks at the document
// behind them, or at a file saved from it, to see what arrived. The fixture's cad and modeller
// objects write into doc; Entity gives the drawn solid for a handle, so a test can compare the
// handle's view with the stored one. Style edits need Fetch before and Commit after. New host
// objects belong to the drawing installed last, which matters to the tests that work with a second
// one.
class DrawingTest : public HostTest {
 protected:
  // The layer placement the plug-in performs for a finished solid.
  void PlaceOnLayer(int colour, cad::Solid& solid, const std::string& layer) {
    std::int16_t index = 0;
    // Only one of the two mould layers stays flagged: placing on EJECTION clears INJECTION and the
    // reverse. If the other layer does not exist yet, its lookup gives an index whose state reads
    // 0, so nothing is written.
    if (layer == "INJECTION" || layer == "EJECTION") {
      index = cad->LayerIndex(layer == "EJECTION" ? "INJECTION" : "EJECTION");
      if (cad->LayerState(index) == -1) cad->SetLayerState(index, 0);
    }
    index = cad->LayerIndex(layer);
    // LastError speaks of the lookup just made, and a later successful lookup resets it to 0, so
    // it has to be tested before any other call.
    if (cad->LastError() == cad::kErrorNoSuchLayer) {
      cad->CreateLayer(layer, index);
      index = cad->LayerIndex(layer);
    }
    cad->SetLayerState(index, -1);
    solid.Fetch();
    // Callers count colours from 1 and the style counts from 0: colour 10 is stored as 9.
    solid.Style()->SetColour(colour - 1);
    solid.Style()->SetLayer(index);
    solid.Commit();
  }

  // The test's name and the process id keep tests and parallel runs apart. The folder is emptied
  // on every call, so a second call in one test would delete the files of the first. It works only
  // while a test is running, since it asks for the current one.
  fs::path TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::temp_directory_path() /
                   (std::string("korvex-") + info->name() + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
  }
};

TEST_F(DrawingTest, MissingLayerGivesErrorAndAHarmlessIndex) {
  // A copy, so that the writes through the missing index below can be compared with the state
  // before them.
  const auto layersBefore = doc->Layers();
  const std::int16_t missing = cad->LayerIndex("INJECTION");
  EXPECT_EQ(cad->LastError(), cad::kErrorNoSuchLayer);
  EXPECT_EQ(cad->LayerState(missing), 0);
  cad->SetLayerState(missing, -1);
  cad->SetLayerState(missing, 0);
  EXPECT_EQ(doc->Layers().size(), layersBefore.size());
  for (std::size_t i = 0; i < layersBefore.size(); ++i)
    EXPECT_EQ(doc->Layers()[i].state, layersBefore[i].state) << doc->Layers()[i].name;

  // The layer made now must get a different index from the failed lookup, or an index kept from
  // that lookup would suddenly name a real layer.
  std::int16_t created = 0;
  cad->CreateLayer("INJECTION", created);
  EXPECT_EQ(cad->LayerIndex("INJECTION"), created);
  EXPECT_EQ(cad->LastError(), 0);
  EXPECT_NE(created, missing);
}

TEST_F(DrawingTest, LayerPlacementLeavesOnlyTheLastMouldLayerFlagged) {
  auto top = Box(100, 100, 20, 0, 0, 0);
  auto bottom = Box(100, 100, 20, 0, 0, 0, -1);
  PlaceOnLayer(10, *top, "INJECTION");
  PlaceOnLayer(5, *bottom, "EJECTION");
  const std::int16_t inj = cad->LayerIndex("INJECTION"), ej = cad->LayerIndex("EJECTION");
  EXPECT_EQ(cad->LayerState(inj), 0);
  EXPECT_EQ(cad->LayerState(ej), -1);
  EXPECT_EQ(Entity(*top)->layer, inj);
  EXPECT_EQ(Entity(*top)->colour, 9);
  EXPECT_EQ(Entity(*bottom)->layer, ej);
  EXPECT_EQ(Entity(*bottom)->colour, 4);
  // The handle has to fetch again to see its solid's present style; the checks above read the
  // stored entity instead.
  top->Fetch();
  EXPECT_EQ(top->Style()->IsOnLayer(inj), 1);
  EXPECT_EQ(top->Style()->IsOnLayer(ej), 0);

  PlaceOnLayer(3, *top, "PINS");  // another name leaves the mould layers alone
  EXPECT_EQ(cad->LayerState(ej), -1);
  EXPECT_EQ(cad->LayerState(cad->LayerIndex("PINS")), -1);
}

// A layer number without a named layer is a layer of its own, shown by its number; a negative
// number (a missing name's index) and a colour outside the palette keep the old values.
TEST_F(DrawingTest, StyleChangesTakeEffectAtCommitAndBadValuesKeepTheOldOnes) {
  auto s = Box(10, 10, 10, 0, 0, 0);
  std::int16_t layer = 0;
  cad->CreateLayer("A", layer);
  s->Fetch();
  s->Style()->SetColour(12);
  s->Style()->SetLayer(layer);
  // Until Commit the edits live in the handle only, and the drawn solid keeps the colour 7 it was
  // created with.
  EXPECT_EQ(Entity(*s)->colour, 7);
  s->Commit();
  EXPECT_EQ(Entity(*s)->colour, 12);
  EXPECT_EQ(Entity(*s)->layer, layer);
  s->Fetch();
  s->Style()->SetColour(16);
  s->Style()->SetLayer(-1);
  s->Commit();
  EXPECT_EQ(Entity(*s)->colour, 12);
  EXPECT_EQ(Entity(*s)->layer, layer);
  // The starting layer and A: the refused index -1 must not have added a layer.
  ASSERT_EQ(doc->Layers().size(), 2u);
  s->Fetch();
  // Committing an unused number creates the layer, named by its digits and with state 0, so it can
  // then be found by name like the others.
  s->Style()->SetLayer(10);
  s->Commit();
  EXPECT_EQ(Entity(*s)->layer, 10);
  EXPECT_EQ(doc->LayerName(10), "10");
  EXPECT_EQ(cad->LayerIndex("10"), 10);
  EXPECT_EQ(cad->LayerState(10), 0);
  std::int16_t next = 0;
  cad->CreateLayer("B", next);  // named layers go on after it
  // One past the highest index in use, not the first free number below 10.
  EXPECT_EQ(next, 11);
  // Styling a handle that names no drawn solid changes nothing and does not fail.
  auto fresh = com::Create<cad::Solid>(cad::classes::kSolid);
  fresh->Fetch();
  fresh->Style()->SetColour(3);
  fresh->Commit();
}

// One record object is edited and attached several times. Each attachment stores the state of that
// moment, so the later SetClass and SetText must not reach what a already holds. SetClass starts
// afresh even when the class name is the same, which is why b gets CODE alone and no DESCRIPTION.
TEST_F(DrawingTest, AttachedRecordsAreCopiesAndFollowTheReuseRules) {
  auto a = Box(10, 10, 10, 0, 0, 0);
  auto b = Box(10, 10, 10, 50, 0, 0);
  auto r = com::Create<cad::AttributeRecord>(cad::classes::kAttributeRecord);
  r->SetClass("MOULD");
  r->SetText("DESCRIPTION", "plate");
  r->SetText("CODE", "K20");
  r->SetText("DESCRIPTION", "clamping plate");  // replaced in place, order kept
  r->AttachTo(a->Tag());
  r->SetClass("MOULD");  // a new record: texts cleared
  r->SetText("CODE", "K10");
  r->AttachTo(b->Tag());
  r->AttachTo(0);  // never drawn: nothing
  auto gone = Box(1, 1, 1, 0, 100, 0);
  const int goneTag = gone->Tag();
  modeller->Delete(*gone);
  r->AttachTo(goneTag);

  auto insert = AttachInsert(a->Tag());
  insert->SetInsertFlagA(2);  // a new insert description: values cleared
  insert->SetValue(5, 1.5);
  insert->AttachTo(b->Tag());

  const SolidPtr ea = Entity(*a), eb = Entity(*b);
  // One text record and one insert record each. Attaching to tag 0 or to a deleted solid's tag
  // added nothing here and raised no error.
  ASSERT_EQ(ea->records.size(), 2u);
  ASSERT_EQ(eb->records.size(), 2u);
  using Texts = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ea->records[0].className, "MOULD");
  EXPECT_EQ(ea->records[0].texts, (Texts{{"DESCRIPTION", "clamping plate"}, {"CODE", "K20"}}));
  EXPECT_EQ(eb->records[0].texts, (Texts{{"CODE", "K10"}}));
  EXPECT_FALSE(ea->records[0].hasInsert);
  const AttributeData& ia = ea->records[1];
  EXPECT_TRUE(ia.hasInsert);
  EXPECT_EQ(ia.className, "");
  EXPECT_EQ(ia.flags, (std::array<int, 3>{1, 10, 100}));
  EXPECT_EQ(ia.origin, (std::array<double, 3>{0, 0, 0.027}));
  EXPECT_EQ(ia.direction, (std::array<double, 3>{0, 0, -1}));
  EXPECT_EQ(ia.values, (std::vector<std::pair<int, double>>{{0, 0}, {1, 100}}));
  // Setting the first flag cleared the old values but kept the other two flags, 10 and 100.
  EXPECT_EQ(eb->records[1].flags, (std::array<int, 3>{2, 10, 100}));
  EXPECT_EQ(eb->records[1].values, (std::vector<std::pair<int, double>>{{5, 1.5}}));
}

// A NaN or an infinity in a record would save as nothing and leave a drawing that no longer loads:
// the record refuses it when it is written, and what was attached before still saves and loads.
TEST_F(DrawingTest, RecordsRefuseNumbersTheDrawingCannotHold) {
  auto a = Box(10, 10, 10, 0, 0, 0);
  auto r = com::Create<cad::AttributeRecord>(cad::classes::kAttributeRecord);
  r->SetInsertFlagA(1);
  r->SetValue(0, 2.5);
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  EXPECT_THROW(r->SetValue(1, nan), cad::DispatchError);
  EXPECT_THROW(r->SetOrigin(0, inf, 0), cad::DispatchError);
  EXPECT_THROW(r->SetDirection(-inf, 0, 1), cad::DispatchError);
  // The three refused calls leave the record usable and unchanged: only the value set before them,
  // 2.5 at index 0, is attached and comes back from the file.
  r->AttachTo(a->Tag());
  const fs::path file = TempDir() / "finite.kxd";
  doc->Save(file);
  const auto loaded = Document::Load(file);
  ASSERT_EQ(loaded->Solids().front()->records.size(), 1u);
  EXPECT_EQ(loaded->Solids().front()->records[0].values,
            (std::vector<std::pair<int, double>>{{0, 2.5}}));
}

TEST_F(DrawingTest, WorkPlaneDefinitionByName) {
  auto p = com::Create<cad::WorkPlane>(cad::classes::kWorkPlane);
  p->SetKind(cad::kWorkPlanePoint);
  std::vector<cad::Variant> xyz{0.1, 0.2, 0.3};
  p->Definition()->Invoke("Put", xyz);
  // Get returns its results through the arguments, so the vector must already hold three entries.
  std::vector<cad::Variant> out(3, 0.0);
  p->Definition()->Invoke("get", out);  // names are case-blind
  EXPECT_EQ(cad::AsDouble(out[2]), 0.3);
  EXPECT_EQ(cad::AsDouble(p->Definition()->GetProperty("y")), 0.2);
  auto plane = com::Create<cad::WorkPlane>(cad::classes::kWorkPlane);
  plane->SetKind(cad::kWorkPlanePlane);
  // Vector is a live part of the definition: a cz written through it can be read from the
  // definition directly.
  cad::AsObject(plane->Definition()->GetProperty("Vector"))->SetProperty("cz", -1.0);
  EXPECT_EQ(cad::AsDouble(plane->Definition()->GetProperty("cz")), -1.0);
  EXPECT_THROW(plane->Definition()->GetProperty("w"), cad::DispatchError);
  // A CadPoint serves as the source of SetFrom too.
  auto point = Point(1, 2, 3);
  // SetFrom replaces the kind as well as the position, so the plane becomes a point.
  plane->SetFrom(*point);
  EXPECT_EQ(plane->Kind(), cad::kWorkPlanePoint);
  EXPECT_DOUBLE_EQ(cad::AsDouble(plane->Definition()->GetProperty("Z")), 0.003);
}

TEST_F(DrawingTest, UnitsAndByNameCalls) {
  double v = 27;
  cad->ToModelUnits(v);
  EXPECT_DOUBLE_EQ(v, 0.027);
  cad->FromModelUnits(v);
  EXPECT_DOUBLE_EQ(v, 27);
  double a = 180;
  cad->AngleToModelUnits(a);
  EXPECT_DOUBLE_EQ(a, M_PI);

  // By-name calls take lengths in model units, here metres, and objects wrapped as ObjectPtr, in
  // the order of the method's parameters.
  std::vector<cad::Variant> args{0.1,
                                 0.1,
                                 0.02,
                                 cad::ObjectPtr(Point(0, 0, 0)),
                                 cad::ObjectPtr(Vector(1, 0, 0)),
                                 cad::ObjectPtr(Vector(0, 0, 1))};
  modeller->Invoke("createbox", args);
  EXPECT_EQ(cad::AsDouble(modeller->GetProperty("Status")), 0);
  std::vector<cad::Variant> noArgs;
  auto solid = cad::AsObject(modeller->Invoke("LastSolid", noArgs));
  EXPECT_GT(cad::AsDouble(solid->GetProperty("Tag")), 0);
  std::vector<cad::Variant> length{27.0};
  // A parameter passed by reference comes back in the argument vector, as the converted length
  // does here and the new layer's index does below.
  cad->Invoke("ToModelUnits", length);
  EXPECT_DOUBLE_EQ(cad::AsDouble(length[0]), 0.027);
  std::vector<cad::Variant> layer{std::string("X"), 0.0};
  cad->Invoke("CreateLayer", layer);
  EXPECT_EQ(cad::AsDouble(layer[1]), cad->LayerIndex("X"));
  std::vector<cad::Variant> none;
  // An unknown method and an argument of the wrong type throw, whereas a refused modelling step is
  // reported through Status.
  EXPECT_THROW(modeller->Invoke("Explode", none), cad::DispatchError);
  std::vector<cad::Variant> wrong{std::string("ten")};
  EXPECT_THROW(modeller->Invoke("Copy", wrong), cad::DispatchError);
}

TEST_F(DrawingTest, HooksFireOncePerGeometryBracket) {
  int changed = 0, redrawn = 0, fitted = 0;
  doc->onChanged = [&] { ++changed; };
  doc->onRedraw = [&] { ++redrawn; };
  doc->onFitView = [&] { ++fitted; };
  // Changes inside the bracket are held back and reported once at its end, so two boxes give one
  // call. A box drawn outside a bracket reports on its own.
  cad->BeginGeometry();
  Box(10, 10, 10, 0, 0, 0);
  Box(10, 10, 10, 20, 0, 0);
  EXPECT_EQ(changed, 0);
  cad->EndGeometry();
  EXPECT_EQ(changed, 1);
  Box(10, 10, 10, 40, 0, 0);
  EXPECT_EQ(changed, 2);
  cad->Redraw();
  cad->RunHostCommand(cad::kHostCommandFitView);
  EXPECT_EQ(redrawn, 1);
  EXPECT_EQ(fitted, 1);
}

// The fixture's modeller was made before the second install and stays with doc; only m, made after
// it, draws into other.
TEST_F(DrawingTest, InstallingAgainBindsNewObjectsToTheOtherDrawing) {
  Box(10, 10, 10, 0, 0, 0);
  auto other = Document::Create();
  InstallHostClasses(other);
  auto m = com::Create<cad::SolidModeller>(cad::classes::kSolidModeller);
  m->CreateBox(0.01, 0.01, 0.01, *Point(0, 0, 0), *Vector(1, 0, 0), *Vector(0, 0, 1));
  EXPECT_EQ(other->SolidCount(), 1u);
  EXPECT_EQ(doc->SolidCount(), 1u);
  // A solid of the first drawing is foreign to the second.
  modeller->LoadAllSolids();
  auto first = modeller->Solids()->ItemAs<cad::Solid>(1);
  m->Delete(*first);
  EXPECT_NE(m->Status(), 0);
  EXPECT_EQ(doc->SolidCount(), 1u);
}

TEST_F(DrawingTest, SaveAndLoadKeepEverything) {
  auto plate = Box(246, 296, 27, 0, 0, 0);
  modeller->Subtract(*plate, *Solids(Cylinder(8, 40, 50, 50, -5)));
  PlaceOnLayer(10, *plate, "INJECTION");
  auto r = com::Create<cad::AttributeRecord>(cad::classes::kAttributeRecord);
  r->SetClass("MOULD");
  r->SetText("CODE", "K20/ 246 296/ 27/ 1.1730 \"quoted\"");
  r->AttachTo(plate->Tag());
  r->SetInsertFlagA(1);
  // Neither 1.0 / 3 nor 0.1 + 0.2 has a short exact decimal form. The records are compared for
  // equality below, so the file must keep every digit that tells one double from another.
  r->SetOrigin(0.1, 1.0 / 3, -0.027);
  r->SetValue(1, 0.1 + 0.2);
  r->AttachTo(plate->Tag());
  // Drawn and deleted so that the next tag need not be one past the highest tag left; the loaded
  // drawing must still agree with the live one on it.
  auto gone = Box(5, 5, 5, 300, 0, 0);
  modeller->Delete(*gone);

  const fs::path file = TempDir() / "drawing.kxd";
  doc->Save(file);
  auto loaded = Document::Load(file);
  EXPECT_EQ(DumpJson(*loaded), DumpJson(*doc));
  ASSERT_EQ(loaded->SolidCount(), 1u);
  EXPECT_EQ(loaded->Solids()[0]->records, Entity(*plate)->records);
  EXPECT_EQ(loaded->NextTag(), doc->NextTag());
  EXPECT_NEAR(shapes::Volume(loaded->Solids()[0]->shape), shapes::Volume(Entity(*plate)->shape),
              1e-15);
  // Saving over an existing drawing replaces it and leaves no temporary file behind.
  loaded->Save(file);
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

// A drawing whose last solid has the largest tag loads, saves and loads again as it was, but
// takes no new solid: the tag counter would run past the largest int.
TEST_F(DrawingTest, AFullDrawingLoadsAndRefusesANewSolid) {
  Box(10, 10, 10, 0, 0, 0);
  const fs::path file = TempDir() / "full.kxd";
  doc->Save(file);
  std::ifstream in(file);
  auto j = nlohmann::json::parse(in);
  in.close();
  j["solids"][0]["tag"] = 2147483646;
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // loaded.
  std::ofstream(file, std::ios::trunc) << j.dump();

  auto full = Document::Load(file);
  // The next tag is one past 2147483646, which is the largest int. Giving it to a solid would push
  // the counter to 2147483648, so the box below is refused and the counter stays put.
  EXPECT_EQ(full->NextTag(), 2147483647);
  full->Save(file);
  EXPECT_EQ(Document::Load(file)->NextTag(), 2147483647);
  InstallHostClasses(full);
  auto m = com::Create<cad::SolidModeller>(cad::classes::kSolidModeller);
  m->CreateBox(0.01, 0.01, 0.01, *Point(0, 0, 0), *Vector(1, 0, 0), *Vector(0, 0, 1));
  EXPECT_NE(m->Status(), 0);
  EXPECT_EQ(full->SolidCount(), 1u);
  EXPECT_EQ(full->NextTag(), 2147483647);
  // Puts the fixture's drawing back as the one new host objects bind to.
  InstallHostClasses(doc);
}

TEST_F(DrawingTest, ADamagedOrForeignFileIsAClearErrorNamingIt) {
  Box(10, 10, 10, 0, 0, 0);
  const fs::path dir = TempDir();
  const fs::path good = dir / "good.kxd";
  doc->Save(good);
  std::ifstream in(good);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The searches below start here, so that the edits fall inside the shape text and not in another
  // part of the file.
  auto brep = text.find("\"brep\"");
  ASSERT_NE(brep, std::string::npos);
  std::string badShape = text;
  badShape.replace(text.find("Locations", brep), 9, "Lokations");
  // A stray character in a number of the shape text: OCCT's reader can loop forever on such a
  // text, so the check value must refuse it before the reader runs.
  std::string strayCharacter = text;
  const auto digit = strayCharacter.find_first_of("123456789", text.find("Curves", brep));
  ASSERT_NE(digit, std::string::npos);
  strayCharacter[digit] = 'x';
  // The junk needs its length of 10 spelled out, as its two closing zero bytes would otherwise end
  // the string early.
  std::vector<std::pair<const char*, std::string>> cases = {
      {"truncated", text.substr(0, text.size() / 2)},
      {"not a drawing", "{\"format\": \"something else\"}"},
      {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
      {"empty", ""},
      {"a damaged shape", badShape},
      {"a stray character in the shape", strayCharacter},
      {"a newer version", "{\"format\": \"korvex-drawing\", \"version\": 99}"},
  };
  // Numbers the int fields cannot hold: they used to wrap, truncate or overflow on loading, and the
  // largest tag left no tag for the next solid.
  const auto edited = [&](const char* pointer, nlohmann::json value) {
    auto j = nlohmann::json::parse(text);
    j[nlohmann::json::json_pointer(pointer)] = std::move(value);
    return j.dump();
  };
  // Several values would pass unnoticed if merely cut to size: 4294967297 is 2^32 + 1 and would
  // become tag 1, 1.5 would become 1, and 40000 as an int16 would become -25536.
  const std::vector<std::pair<const char*, std::string>> numbers = {
      {"the largest tag", edited("/solids/0/tag", 2147483647)},
      {"a tag past int", edited("/solids/0/tag", 4294967297u)},
      {"a fractional tag", edited("/solids/0/tag", 1.5)},
      {"a huge colour", edited("/solids/0/colour", 1e300)},
      {"a layer past int16", edited("/solids/0/layer", 40000)},
      {"a layer index past int16", edited("/layers/0/index", -40000)},
      {"a huge version", edited("/version", -1e300)},
      {"a huge record flag",
       edited("/solids/0/records",
              nlohmann::json::parse(R"([{"class": "", "texts": [], "flags": [1, 1e300, 0],
                                       "origin": [0, 0, 0], "direction": [0, 0, 1],
                                       "values": []}])"))},
      {"units other than metres", edited("/units", "mm")},
      {"a layer state other than -1 or 0", edited("/layers/0/state", 5)},
      {"two layers of one index",
       edited("/layers/1", nlohmann::json::parse(R"({"index": 0, "name": "A", "state": 0})"))},
      {"a solid on a layer the drawing does not have", edited("/solids/0/layer", 7)},
      {"a record value index past int",
       edited("/solids/0/records",
              nlohmann::json::parse(R"([{"class": "", "texts": [], "flags": [1, 2, 3],
                                       "origin": [0, 0, 0], "direction": [0, 0, 1],
                                       "values": [[-2147483649, 1]]}])"))},
  };
  cases.insert(cases.end(), numbers.begin(), numbers.end());
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    const fs::path file = dir / (std::string(name) + ".kxd");
    std::ofstream(file, std::ios::binary) << content;
    // Only a runtime_error counts. The JSON library's own exceptions are not of that type, so one
    // that escaped Load unconverted would fail the test; the message must also contain the file's
    // path.
    try {
      Document::Load(file);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(Document::Load(dir / "missing.kxd"), std::runtime_error);
  // Save does not create missing folders; it throws.
  EXPECT_THROW(doc->Save(dir / "no" / "such" / "folder.kxd"), std::runtime_error);
}

}  // namespace
}  // namespace korvex::test
