// PlaceOnLayer: layers made on first use, the flag of the two mould layers, host colours.
#include <gtest/gtest.h>

#include "fendrel/core/layer_placement.h"
#include "korvex/host/document.h"
#include "korvex/host/host_classes.h"
#include "korvex/modeller/shapes.h"

namespace fendrel {
namespace {

// Draws small boxes, puts them on named layers with PlaceOnLayer and reads the outcome back from
// the document. The fixture's state and document work together: Box draws through the state's
// modeller, and State looks the layer up in the document. SetUp has to install the host classes
// before Box can create its host objects.
class PlaceOnLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = korvex::Document::Create();
    korvex::InstallHostClasses(doc);
  }
  std::shared_ptr<cad::Solid> Box() {
    auto o = NewHost<cad::CadPoint>();
    auto x = NewHost<cad::CadVector>();
    x->Set(1, 0, 0);
    auto z = NewHost<cad::CadVector>();
    z->Set(0, 0, 1);
    // LastSolid is read straight after this call, so two calls of Box return two different solids.
    Use(s.SolidModeller).CreateBox(0.1, 0.1, 0.1, *o, *x, *z);
    return Use(s.SolidModeller).LastSolid();
  }
  int State(const char* layer) const {
    const korvex::Layer* l = doc->FindLayer(layer);
    // 99 is neither of the values the tests expect, -1 and 0, so a layer that was never made
    // cannot pass for one with a cleared flag.
    return l ? l->state : 99;
  }
  std::shared_ptr<korvex::Document> doc;
  CommandState s;
};

TEST_F(PlaceOnLayerTest, FirstCallMakesTheLayerAndColourIsOneLess) {
  auto solid = Box();
  PlaceOnLayer(s, 10, solid.get(), "INJECTION");
  const korvex::Layer* injection = doc->FindLayer("INJECTION");
  ASSERT_TRUE(injection);
  EXPECT_EQ(injection->state, -1);
  auto e = doc->FindSolid(solid->Tag());
  EXPECT_EQ(e->layer, injection->index);
  EXPECT_EQ(e->colour, 9);
  EXPECT_EQ(s.LayerIndex, injection->index);
}

// The second call moves the flag from INJECTION to EJECTION, yet the first solid stays on its own
// layer. Colour 5 is stored as 4.
TEST_F(PlaceOnLayerTest, OnlyTheLastMouldLayerKeepsItsFlag) {
  auto a = Box(), b = Box();
  PlaceOnLayer(s, 10, a.get(), "INJECTION");
  PlaceOnLayer(s, 5, b.get(), "EJECTION");
  EXPECT_EQ(State("EJECTION"), -1);
  EXPECT_EQ(State("INJECTION"), 0);
  EXPECT_EQ(doc->FindSolid(b->Tag())->colour, 4);
  EXPECT_EQ(doc->LayerName(doc->FindSolid(b->Tag())->layer), "EJECTION");
  EXPECT_EQ(doc->LayerName(doc->FindSolid(a->Tag())->layer), "INJECTION");
}

// A third layer gets its own -1 without clearing INJECTION, and EJECTION is not created as a side
// effect.
TEST_F(PlaceOnLayerTest, AnotherLayerLeavesTheMouldLayersAlone) {
  auto a = Box(), b = Box();
  PlaceOnLayer(s, 10, a.get(), "INJECTION");
  PlaceOnLayer(s, 3, b.get(), "PARTS");
  EXPECT_EQ(State("PARTS"), -1);
  EXPECT_EQ(State("INJECTION"), -1);
  EXPECT_EQ(doc->FindLayer("EJECTION"), nullptr);
  EXPECT_EQ(doc->FindSolid(b->Tag())->colour, 2);
}

// The solid never went through CreateBox, so the document holds nothing to move, but the layer
// must still be made.
TEST_F(PlaceOnLayerTest, UndrawnSolidStillGetsItsLayer) {
  auto undrawn = NewHost<cad::Solid>();
  PlaceOnLayer(s, 5, undrawn.get(), "EJECTION");
  EXPECT_EQ(State("EJECTION"), -1);
  EXPECT_EQ(doc->SolidCount(), 0u);
}

}  // namespace
}  // namespace fendrel
