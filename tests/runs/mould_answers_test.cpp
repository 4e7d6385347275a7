// Changing the answers of a recorded mould run: each change lands in its own dialog before the
// action that closed it, every other answer stays, and a change of type keeps each plate's
// answers where the new type has that plate step; the lines of the size and thickness choices,
// changed or kept, are known, and an answer on one that the dialogs could not follow is said as
// the choice it stands for.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "korvex/runs/mould_answers.h"
#include "platform/forms/scripted/scripted_backend.h"

namespace korvex::runs {
namespace {

// A type-1 run as a user answered it: the options opened, the third plate at 36 with its own
// description, a message box answered after the last plate.
constexpr const char* kRecorded =
    "dialog FrmChoice\nclick Image1\n"
    "dialog FrmMould\nselect List1 \"296_346\"\nclick CmdOpt\ntype Text1 \"5\"\nclick CmdOk\n"
    "dialog FrmSpess\nclick CmdOk\n"
    "dialog FrmSpess\nclick CmdOk\n"
    "dialog FrmSpess\nselect List1 \"36\"\nselect Combo1 \"Plate B\"\nclick CmdOk\n"
    "dialog FrmSpess\nclick CmdOk\n"
    "dialog FrmSpess\nclick CmdOk\n"
    "dialog FrmSpess\nclick CmdOk\n"
    "dialog FrmSpess\nclick CmdOk\nanswer yes\n";

std::string Plate(const std::string& lines = "") {
  return "dialog FrmSpess\n" + lines + "click CmdOk\n";
}

TEST(MouldAnswers, EachChangeReplacesItsAnswerAndKeepsTheRest) {
  const std::string head = "dialog FrmChoice\nclick Image1\n";
  const std::string plate3 = Plate("select List1 \"36\"\nselect Combo1 \"Plate B\"\n");
  struct Case {
    const char* what;
    MouldChanges changes;
    std::string expected;
    std::vector<MouldChoice> choices;  // in the order of their lines
  };
  MouldChanges size, thickness, place, type;
  size.size = "346_396";
  thickness.thickness[40] = 46;
  thickness.thickness[30] = 27;
  place.at = {10, -20.5};
  place.gaps = {0, 3};
  type.type = 2;
  const Case cases[] = {
      {"size",
       size,
       head +
           "dialog FrmMould\nselect List1 \"346_396\"\nclick CmdOpt\ntype Text1 \"5\"\nclick "
           "CmdOk\n" +
           Plate() + Plate() + plate3 + Plate() + Plate() + Plate() + Plate() + "answer yes\n",
       {{0, "346_396"}, {30, "36"}}},
      {"thickness",
       thickness,
       head +
           "dialog FrmMould\nselect List1 \"296_346\"\nclick CmdOpt\ntype Text1 \"5\"\nclick "
           "CmdOk\n" +
           Plate() + Plate() + Plate("select Combo1 \"Plate B\"\nselect List1 \"27\"\n") +
           Plate("select List1 \"46\"\n") + Plate() + Plate() + Plate() + "answer yes\n",
       {{0, "296_346"}, {30, "27"}, {40, "46"}}},
      {"position and gaps",
       place,
       head +
           "dialog FrmMould\nselect List1 \"296_346\"\nclick CmdOpt\ntype Text1 \"10\"\n"
           "type Text2 \"-20.5\"\ntype Text3 \"0\"\ntype Text4 \"3\"\nclick CmdOk\n" +
           Plate() + Plate() + plate3 + Plate() + Plate() + Plate() + Plate() + "answer yes\n",
       {{0, "296_346"}, {30, "36"}}},
      // Type 1 steps 10 20 30 40 50 70 60 become 10 30 40 80 70 60: step 30 keeps its answers,
      // 80 is new.
      {"type",
       type,
       "dialog FrmChoice\nclick Image2\n"
       "dialog FrmMould\nselect List1 \"296_346\"\nclick CmdOpt\ntype Text1 \"5\"\nclick CmdOk\n" +
           Plate() + plate3 + Plate() + Plate() + Plate() + Plate() + "answer yes\n",
       {{0, "296_346"}, {30, "36"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MouldAnswers answers = EditMouldTranscript(kRecorded, c.changes);
    EXPECT_EQ(answers.script, c.expected);
    // Each choice is on the line that picks it.
    std::vector<std::string> lines;
    std::istringstream text(answers.script);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    std::vector<MouldChoice> choices;
    for (const auto& [line, choice] : answers.choiceOfLine) {
      ASSERT_GE(line, 1);
      ASSERT_LE(line, static_cast<int>(lines.size()));
      EXPECT_EQ(lines[line - 1], "select List1 \"" + choice.value + "\"") << "line " << line;
      choices.push_back(choice);
    }
    EXPECT_EQ(choices, c.choices);
  }
  EXPECT_EQ(DescribeMouldRun(kRecorded), "296_346, type 1");
}

TEST(MouldAnswers, ATranscriptOfAnotherCommandOrAStepTheTypeLacksIsRefused) {
  MouldChanges none;
  EXPECT_THROW(EditMouldTranscript("dialog FrmOther\nclick CmdOk\n", none), std::runtime_error);
  EXPECT_EQ(DescribeMouldRun("dialog FrmOther\nclick CmdOk\n"), "");
  MouldChanges step20;
  step20.type = 3;
  step20.thickness[20] = 27;
  try {
    EditMouldTranscript(kRecorded, step20);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "mould type 3 has no plate step 20 (thickness 27)");
  }
}

TEST(MouldAnswers, AFailureOnAChoiceIsSaidAsTheChoice) {
  MouldAnswers answers;
  answers.choiceOfLine[4] = {0, "296_346"};
  answers.choiceOfLine[9] = {30, "999"};
  struct Case {
    const char* what;
    forms::ScriptFailure failure;
    std::string expected;
  };
  const Case cases[] = {
      {"size",
       {4, "run 1 edited:4: FrmMould.List1 has no entry", {"246_296", "296_346"}},
       "the catalogue has no mould size \"296_346\"; its sizes: 246_296, 296_346"},
      {"thickness",
       {9, "run 1 edited:9: FrmSpess.List1 has no entry", {"27", "36"}},
       "plate step 30 of size 296_346 offers no thickness of 999 mm; it offers: 27, 36"},
      {"empty list",
       {9, "FrmSpess.List1 has no entry", {}},
       "plate step 30 of size 296_346 offers no thickness of 999 mm; it offers: none"},
      {"another line", {5, "FrmMould has no control CmdX", {}}, ""},
      {"no line", {0, "FrmSpess did not close", {}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExplainMouldFailure(answers, c.failure), c.expected);
  }
}

}  // namespace
}  // namespace korvex::runs
