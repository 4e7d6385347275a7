// Parvane's move procedure against the host in-process: the same code as the program's buttons,
// with the objects made by name resolving to the host's own classes. Every click redraws once.
#include <gtest/gtest.h>

#include "korvex/host/document.h"
#include "korvex/host/host_classes.h"
#include "korvex/modeller/shapes.h"
#include "tests/automation/mould_cases.h"

namespace korvex::test {
namespace {

// Gathers layer name and bounding box under each solid's tag, the form in which ExpectMoved takes
// the state before and after the clicks. Coordinates are multiplied by 1000, so a face at 0.2 in
// the modeller is compared as 200.
SolidBoxes BoxesOf(const Document& doc) {
  SolidBoxes boxes;
  for (const auto& solid : doc.Solids()) {
    Box b = shapes::BoundingBox(solid->shape);
    for (double& v : b) v *= 1000;
    boxes[solid->tag] = {doc.LayerName(solid->layer), b};
  }
  return boxes;
}

class ParvaneMovesTest : public ::testing::TestWithParam<MoveCase> {};

// InstallHostClasses has to come before BuildMould, which makes its objects by class name and so
// needs the names to lead to this document.
TEST_P(ParvaneMovesTest, MovesTheInjectionHalfOnly) {
  const MoveCase& c = GetParam();
  auto doc = Document::Create();
  InstallHostClasses(doc);
  BuildMould(c.withInjection);
  const SolidBoxes before = BoxesOf(*doc);
  int redraws = 0;
  // The counter is hooked up after BuildMould, so redraws caused by building are left out: a case
  // with two clicks must end at exactly 2.
  doc->onRedraw = [&redraws] { ++redraws; };
  for (const parvane::MoveRow* row : c.clicks) parvane::MoveInjectionHalf(*row);
  EXPECT_EQ(redraws, static_cast<int>(c.clicks.size()));
  ExpectMoved(c, before, BoxesOf(*doc));
}

INSTANTIATE_TEST_SUITE_P(Parvane, ParvaneMovesTest, ::testing::ValuesIn(MoveCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadAllSolids, CollectsEverySolidInTagOrder) {
  auto doc = Document::Create();
  InstallHostClasses(doc);
  BuildMould(true);
  auto lista = com::Create<cad::CadList>(cad::classes::kCadList);
  lista->Init(10, cad::kListSolids);
  // Starting at -1 means a call that leaves the count untouched fails the comparison with 5.
  std::int16_t nsol = -1;
  ASSERT_TRUE(parvane::ReadAllSolids(*lista, nsol));
  ASSERT_EQ(nsol, 5);
  ASSERT_EQ(lista->Count(), 5);
  // Items are numbered from 1. With 0 as the first value to beat, the first tag must be positive,
  // and the strict comparison rules out a repeated tag as well as a wrong order.
  int previous = 0;
  for (int i = 1; i <= nsol; ++i) {
    const int tag = lista->ItemAs<cad::Solid>(i)->Tag();
    EXPECT_GT(tag, previous);
    previous = tag;
  }
}

}  // namespace
}  // namespace korvex::test
