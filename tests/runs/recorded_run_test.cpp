// Recording a command's run: what the record holds, and that a run which is cancelled, fails or
// replaces another and then fails leaves the drawing exactly as it was — also when the command
// left solids, deletions and layers behind. The commands are stand-ins that act on the drawing as
// a plug-in does, through the host classes.
#include "korvex/runs/recorded_run.h"
#include "host_fixture.h"
#include "korvex/io/outputs.h"

namespace korvex::test {
namespace {

class RecordedRunTest : public HostTest {
 protected:
  // A command that draws `boxes` boxes and a preview it deletes again, makes a layer, and ends
  // with `outcome` (or throws when it is "throw").
  runs::RunRequest Command(int boxes, std::string outcome,
                           std::optional<std::size_t> replacing = {}) {
    runs::RunRequest request;
    request.plugin = "Test.Command";
    request.menu = 2;
    request.replacing = replacing;
    request.invoke = [this, boxes, outcome] {
      auto preview = Box(5, 5, 5, 0, 0, 0);
      std::int16_t layer = 0;
      cad->CreateLayer("PREVIEW", layer);
      for (int i = 0; i < boxes; ++i) Box(10, 10, 10, 20.0 * i, 0, 0);
      modeller->Delete(*preview);
      if (outcome == "throw") throw std::runtime_error("the command failed");
      return outcome;
    };
    request.transcript = [] { return std::string("dialog Frm\nclick CmdOk\n"); };
    return request;
  }
};

TEST_F(RecordedRunTest, ACompletedRunIsRecordedWithTheSolidsItLeft) {
  Box(10, 10, 10, 0, 0, 50);  // there before: not the run's
  const runs::RunResult result = runs::RunRecorded(*doc, Command(2, "completed"));
  ASSERT_TRUE(result.completed) << result.error;
  ASSERT_EQ(doc->Runs().size(), 1u);
  const RunRecord& run = doc->Runs()[0];
  EXPECT_EQ(run.plugin, "Test.Command");
  EXPECT_EQ(run.menu, 2);
  EXPECT_EQ(run.transcript, "dialog Frm\nclick CmdOk\n");
  ASSERT_EQ(run.tags.size(), 2u);
  for (int tag : run.tags) EXPECT_NE(doc->FindSolid(tag), nullptr);
  EXPECT_EQ(doc->FindSolid(1)->tag, 1);
  EXPECT_EQ(std::count(run.tags.begin(), run.tags.end(), 1), 0);

  // Deleting a run's solids drops them from its record, and the record with the last of them.
  doc->RemoveSolid(*doc->FindSolid(run.tags[1]));
  EXPECT_EQ(doc->Runs()[0].tags.size(), 1u);
  doc->RemoveSolid(*doc->FindSolid(doc->Runs()[0].tags[0]));
  EXPECT_TRUE(doc->Runs().empty());
}

TEST_F(RecordedRunTest, CancelledFailedAndFailedReplacementsChangeNothing) {
  ASSERT_TRUE(runs::RunRecorded(*doc, Command(2, "completed")).completed);
  const std::string dump = DumpJson(*doc);
  const auto runsBefore = doc->Runs();
  const auto layersBefore = doc->Layers().size();
  struct Case {
    const char* outcome;
    std::optional<std::size_t> replacing;
  };
  for (const Case& c : {Case{"cancelled", {}}, Case{"throw", {}}, Case{"cancelled", 0},
                        Case{"throw", 0}, Case{"failed: no size", 0}}) {
    SCOPED_TRACE(std::string(c.outcome) + (c.replacing ? " replacing" : ""));
    const runs::RunResult result = runs::RunRecorded(*doc, Command(3, c.outcome, c.replacing));
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.error.empty(), std::string(c.outcome) != "throw");
    EXPECT_EQ(DumpJson(*doc), dump);
    EXPECT_EQ(doc->Runs(), runsBefore);
    EXPECT_EQ(doc->Layers().size(), layersBefore);
    EXPECT_FALSE(doc->InGeometry());
  }
}

TEST_F(RecordedRunTest, AReplacementTakesTheOldSolidsAwayAndKeepsItsPlace) {
  ASSERT_TRUE(runs::RunRecorded(*doc, Command(2, "completed")).completed);
  ASSERT_TRUE(runs::RunRecorded(*doc, Command(1, "completed")).completed);
  const std::vector<int> second = doc->Runs()[1].tags;
  const std::vector<int> old = doc->Runs()[0].tags;
  const runs::RunResult result = runs::RunRecorded(*doc, Command(3, "completed", 0));
  ASSERT_TRUE(result.completed);
  EXPECT_EQ(result.run, 0u);
  ASSERT_EQ(doc->Runs().size(), 2u);
  EXPECT_EQ(doc->Runs()[0].tags.size(), 3u);
  EXPECT_EQ(doc->Runs()[1].tags, second);
  for (int tag : old) EXPECT_EQ(doc->FindSolid(tag), nullptr);
  EXPECT_EQ(doc->SolidCount(), 4u);
}

}  // namespace
}  // namespace korvex::test
