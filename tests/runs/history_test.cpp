// Undo and redo of the drawing: steps of the user and changes of other programs, the shapes the
// states share, handles that see their solid come back, and tags that are never given out twice.
#include <TopoDS_TShape.hxx>

#include "host_fixture.h"
#include "korvex/host/history.h"
#include "korvex/io/outputs.h"

namespace korvex::test {
namespace {

class HistoryTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    history.Reset(*doc);
  }
  // One user step that draws a box of that height.
  void Step(const char* label, double height) {
    history.Begin(*doc, label);
    Box(10, 10, height, 0, 0, 0);
    history.End(*doc);
  }
  History history;
};

TEST_F(HistoryTest, UndoAndRedoWalkTheStepsAndANewStepEndsRedo) {
  const std::string empty = DumpJson(*doc);
  Step("first", 5);
  const std::string one = DumpJson(*doc);
  Step("second", 7);
  const std::string two = DumpJson(*doc);
  EXPECT_EQ(history.UndoLabel(), "second");

  ASSERT_TRUE(history.Undo(*doc));
  EXPECT_EQ(DumpJson(*doc), one);
  ASSERT_TRUE(history.Undo(*doc));
  EXPECT_EQ(DumpJson(*doc), empty);
  EXPECT_FALSE(history.Undo(*doc));
  ASSERT_TRUE(history.Redo(*doc));
  EXPECT_EQ(DumpJson(*doc), one);
  ASSERT_TRUE(history.Redo(*doc));
  EXPECT_EQ(DumpJson(*doc), two);
  EXPECT_FALSE(history.Redo(*doc));

  history.Undo(*doc);
  Step("third", 9);
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.UndoLabel(), "third");
}

TEST_F(HistoryTest, NestedAndEmptyStepsAndAbandon) {
  history.Begin(*doc, "outer");
  Step("inner", 5);  // part of the outer step
  Box(10, 10, 6, 0, 0, 0);
  history.End(*doc);
  ASSERT_TRUE(history.Undo(*doc));
  EXPECT_EQ(doc->SolidCount(), 0u);
  EXPECT_FALSE(history.CanUndo());

  history.Begin(*doc, "nothing");
  history.End(*doc);
  EXPECT_FALSE(history.CanUndo());

  const std::string before = DumpJson(*doc);
  history.Begin(*doc, "given up");
  Box(10, 10, 6, 0, 0, 0);
  history.Abandon(*doc);
  EXPECT_EQ(DumpJson(*doc), before);
  EXPECT_FALSE(history.CanUndo());
}

TEST_F(HistoryTest, ChangesOutsideStepsBecomeOneStepAtTheCheckpoint) {
  Step("mine", 5);
  Box(10, 10, 6, 20, 0, 0);  // another program, two calls
  Box(10, 10, 7, 40, 0, 0);
  history.Checkpoint(*doc, "Parvane");
  Box(10, 10, 8, 60, 0, 0);  // and a later click: a step of its own at the next Begin
  Step("mine again", 9);
  ASSERT_TRUE(history.Undo(*doc));
  EXPECT_EQ(doc->SolidCount(), 4u);
  ASSERT_TRUE(history.Undo(*doc));
  EXPECT_EQ(doc->SolidCount(), 3u);
  EXPECT_EQ(history.UndoLabel(), "Parvane");
  ASSERT_TRUE(history.Undo(*doc));
  EXPECT_EQ(doc->SolidCount(), 1u);
}

TEST_F(HistoryTest, UndoSharesShapesKeepsHandlesAndNeverReusesTags) {
  Step("box", 5);
  auto solid = modeller->LastSolid();
  const int tag = solid->Tag();
  const Handle(TopoDS_TShape) shape = doc->FindSolid(tag)->shape.Get().TShape();
  history.Begin(*doc, "delete");
  modeller->Delete(*solid);
  history.End(*doc);
  EXPECT_EQ(solid->Tag(), 0);

  ASSERT_TRUE(history.Undo(*doc));
  EXPECT_EQ(solid->Tag(), tag) << "the handle sees its solid back";
  EXPECT_EQ(doc->FindSolid(tag)->shape.Get().TShape(), shape) << "the shape is shared, not copied";

  ASSERT_TRUE(history.Undo(*doc));  // before the box
  EXPECT_EQ(solid->Tag(), 0);
  Step("new box", 7);
  EXPECT_GT(modeller->LastSolid()->Tag(), tag);
}

}  // namespace
}  // namespace korvex::test
