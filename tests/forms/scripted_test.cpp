// The scripted back end driving the test chain: every instruction, the default actions where the
// script runs out, a dialog that cannot close, malformed lines, and a transcript that replays.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "platform/forms/scripted/script.h"
#include "platform/forms/scripted/script_numbers.h"
#include "platform/forms/scripted/scripted_backend.h"
#include "test_forms.h"

namespace {

using forms::ScriptedBackend;
using forms_test::Chain;

// What one scripted run of the chain leaves behind, copied out before the chain is destroyed.
struct ChainRun {
  std::vector<std::string> log;
  std::string transcript;
  std::string error;  // "" when the chain ran to its end
};

// Runs the chain from the chooser with the script as its user. "answers.txt" is no file, only the
// name that error messages give to the script. A malformed script throws from FromText, outside
// the try, before a back end is installed; errors during the run end up in the result. In both
// outcomes of the run the slot is emptied, and the log and transcript hold what happened up to
// that point.
ChainRun RunChain(const std::string& script) {
  auto backend = ScriptedBackend::FromText(script, "answers.txt");
  forms::SetBackend(backend);
  Chain chain;
  ChainRun run;
  try {
    chain.choice.ShowModal();
  } catch (const std::runtime_error& e) {
    run.error = e.what();
  }
  forms::SetBackend(nullptr);
  run.log = chain.log;
  run.transcript = backend->TranscriptText();
  return run;
}

// A script and what the chain must make of it. The transcript is compared in full, the error only
// by a part of its text, and a null error demands that the run ends without one.
struct Case {
  const char* name;
  const char* script;
  std::vector<std::string> log;  // the chain's events, "activate" lines left out
  const char* transcript;        // nullptr: not compared
  const char* error;             // substring of the error, nullptr for none
};

// Removes only lines that start with "activate ", keeping the others in order, so the cases need
// not list each activation.
std::vector<std::string> WithoutActivate(const std::vector<std::string>& log) {
  std::vector<std::string> kept;
  for (const auto& line : log)
    if (line.rfind("activate ", 0) != 0) kept.push_back(line);
  return kept;
}

// Where a script has nothing more for a dialog, the chooser gets "escape" and the size dialog
// "enter", and a Yes/No box takes its default, yes. These added actions are written to the
// transcript like scripted ones. After CmdOpt the size dialog has no default button, so "escape"
// is tried, changes nothing, and the run stops with an error. Entries are numbered from 0, so with
// three of them #3 is past the end; #0 is written back as "A". Line numbers in errors count blank
// lines too.
const Case kCases[] = {
    {"EmptyScriptPressesEscInTheChooser", "", {"exit"}, "dialog FrmChoice\nescape\n", nullptr},
    {"FullRun",
     "# a comment\n"
     "dialog FrmChoice\n  click Image2\n\n"
     "dialog FrmMould\nselect List1 \"C\"\nselect List1 #0\ntype Text1 \"100\"\nenter\nanswer no\n",
     {"pick 2", "load FrmMould", "preview B", "preview C", "preview A", "text 100", "ok",
      "mould closed"},
     "dialog FrmChoice\nclick Image2\ndialog FrmMould\nselect List1 \"C\"\nselect List1 \"A\"\n"
     "type Text1 \"100\"\nenter\n# message [Mould] Build it?\nanswer no\n",
     nullptr},
    {"ScriptRunsOutInsideTheSizeDialog",
     "dialog FrmChoice\nclick Image1\ndialog FrmMould\n",
     {"pick 1", "load FrmMould", "preview B", "ok", "build", "mould closed"},
     "dialog FrmChoice\nclick Image1\ndialog FrmMould\nenter\n# message [Mould] Build it?\n"
     "answer yes\n",
     nullptr},
    {"DialogLineOfAnotherFormIsLeftForLater",
     "dialog FrmMould\nselect List1 #2\nenter\n",
     {"exit"},
     "dialog FrmChoice\nescape\n",
     nullptr},
    {"ActionsWithoutADialogLineAreNotApplied", "click Image1\n", {"exit"}, nullptr, nullptr},
    {"BackAndForthListsEverySizeOnce",
     "dialog FrmChoice\nclick Image2\ndialog FrmMould\nclick CmdPrec\n"
     "dialog FrmChoice\nclick Image1\ndialog FrmMould\nselect List1 #2\nescape\nenter\nanswer "
     "yes\n",
     {"pick 2", "load FrmMould", "preview B", "back", "pick 1", "load FrmMould", "preview B",
      "preview C", "ok", "build", "mould closed", "mould closed"},
     nullptr,
     nullptr},
    {"DialogThatCannotCloseIsAnErrorNamingIt",
     "dialog FrmChoice\nclick Image1\ndialog FrmMould\nclick CmdOpt\n",
     {"pick 1", "load FrmMould", "preview B", "options"},
     "dialog FrmChoice\nclick Image1\ndialog FrmMould\nclick CmdOpt\nescape\n"
     "# error: answers.txt: FrmMould is still shown after its default action, and the script "
     "has no more for it\n",
     "FrmMould is still shown"},
    {"DefaultChangedAtRunTimeIsRespectedByEnter",
     "dialog FrmChoice\nclick Image1\ndialog FrmMould\nclick CmdOpt\nenter\nclick CmdOk\n",
     {"pick 1", "load FrmMould", "preview B", "options", "ok", "build", "mould closed"},
     nullptr,
     nullptr},
    {"MissingControlNamesTheLine",
     "dialog FrmChoice\n\nclick Image7\n",
     {},
     nullptr,
     "answers.txt:3: FrmChoice has no control Image7"},
    {"MissingEntryNamesTheLine",
     "dialog FrmChoice\nclick Image1\ndialog FrmMould\nselect List1 \"Z\"\n",
     {"pick 1", "load FrmMould", "preview B"},
     nullptr,
     "answers.txt:4: FrmMould.List1 has no entry \"Z\""},
    {"EntryNumberPastTheEnd",
     "dialog FrmChoice\nclick Image1\ndialog FrmMould\nselect List1 #3\n",
     {"pick 1", "load FrmMould", "preview B"},
     nullptr,
     "answers.txt:4: FrmMould.List1 has no entry #3"},
    {"ClickOnAListIsAnError",
     "dialog FrmChoice\nclick Image1\ndialog FrmMould\nclick List1\n",
     {"pick 1", "load FrmMould", "preview B"},
     nullptr,
     "answers.txt:4: FrmMould.List1 is a list box"},
    {"TypeIntoAButtonIsAnError",
     "dialog FrmChoice\ntype CmdExit \"x\"\n",
     {},
     nullptr,
     "answers.txt:2: FrmChoice.CmdExit is a button"},
    {"WrongKindOfAnswer",
     "dialog FrmChoice\nclick Image1\ndialog FrmMould\nenter\nanswer ok\n",
     {"pick 1", "load FrmMould", "preview B", "ok"},
     nullptr,
     "answers.txt:5: answer ok to a message box with Yes and No"},
};

class ScriptCases : public ::testing::TestWithParam<Case> {};

// The log is checked even when an error is expected, so a case also fixes how far the chain got
// before it stopped.
TEST_P(ScriptCases, RunsTheChainAsScripted) {
  const Case& c = GetParam();
  ChainRun run = RunChain(c.script);
  EXPECT_EQ(WithoutActivate(run.log), c.log);
  if (c.transcript != nullptr) {
    EXPECT_EQ(run.transcript, c.transcript);
  }
  if (c.error == nullptr) {
    EXPECT_EQ(run.error, "");
  } else {
    EXPECT_NE(run.error.find(c.error), std::string::npos) << run.error;
  }
}

INSTANTIATE_TEST_SUITE_P(Scripted, ScriptCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The script has no closing action for the last dialog, so the first run adds the default ones.
// Its transcript contains them and must therefore run the chain again on its own; the "# message"
// lines are comments to the parser. The logs are compared with their activation lines, and the
// second transcript must equal the first.
TEST(ScriptedBackend, TranscriptReplaysToTheSameEvents) {
  const char* script =
      "dialog FrmChoice\nclick Image2\ndialog FrmMould\nclick CmdPrec\n"
      "dialog FrmChoice\nclick Image1\ndialog FrmMould\ntype Text1 \"-2.5\"\nselect List1 #0\n";
  ChainRun first = RunChain(script);
  // A failed first run would write a transcript that stops early, and replaying it would prove
  // nothing.
  ASSERT_EQ(first.error, "");
  ChainRun again = RunChain(first.transcript);
  EXPECT_EQ(again.error, "");
  EXPECT_EQ(again.log, first.log);
  EXPECT_EQ(again.transcript, first.transcript);
}

TEST(ScriptedBackend, MessageBoxesTakeTheirDefaultOrTheAnswer) {
  // The three answers serve the first three boxes in order. Boxes "e" and "f" find none left and
  // take their defaults: No where the second button is the default, otherwise Yes.
  auto backend = ScriptedBackend::FromText("answer no\nanswer yes\nanswer ok\n");
  forms::SetBackend(backend);
  EXPECT_EQ(forms::MessageBox("a", forms::MessageButtons::YesNo), forms::kResultNo);
  EXPECT_EQ(forms::MessageBox("b", forms::MessageButtons::YesNo, "T", true), forms::kResultYes);
  // The line break in this text is written to the transcript as a backslash and an n, so that the
  // message stays on one comment line.
  EXPECT_EQ(forms::MessageBox("c\nd"), forms::kResultOk);
  EXPECT_EQ(forms::MessageBox("e", forms::MessageButtons::YesNo, "", true), forms::kResultNo);
  EXPECT_EQ(forms::MessageBox("f", forms::MessageButtons::YesNo), forms::kResultYes);
  forms::Beep();
  // A note of two lines becomes two "#" lines; a second line without the mark would be read as an
  // instruction on replay.
  backend->Note("K16_LINK has no thickness\nfor size X");
  forms::SetBackend(nullptr);
  EXPECT_EQ(backend->TranscriptText(),
            "# message [] a\nanswer no\n# message [T] b\nanswer yes\n# message [] c\\nd\n"
            "answer ok\n# message [] e\nanswer no\n# message [] f\nanswer yes\n# beep\n"
            "# K16_LINK has no thickness\n# for size X\n");
  EXPECT_TRUE(backend->UnusedLines().empty());
}

TEST(ScriptedBackend, UnusedLinesAreReported) {
  auto backend = ScriptedBackend::FromText("\ndialog FrmMould\nenter\n");
  forms::SetBackend(backend);
  Chain chain;
  chain.choice.ShowModal();
  forms::SetBackend(nullptr);
  EXPECT_EQ(backend->UnusedLines(), (std::vector<int>{2, 3}));
}

// Inside a quoted string of a script, a quote and a backslash are each written with a backslash
// before them; the C++ literals here double that once more. The form has no closing action in its
// script, so the default "enter" presses CmdOk, hides the form and ends the display.
TEST(ScriptedBackend, QuotesAndEscapesSurviveTheTranscript) {
  forms_test::LambdaForm form("F", [](forms_test::LambdaForm& f) {
    f.AddControl("Combo1", forms::ControlKind::ComboBox);
    f.AddControl("CmdOk", forms::ControlKind::CommandButton).onClick = [&f] { f.Hide(); };
    f.SetDefaultButton("CmdOk");
  });
  auto& combo = form.Control("Combo1");
  // Selecting by text finds this first entry. The transcript must write the second as #1, or a
  // replay would select the first one twice.
  combo.AddItem("say \"hi\" \\o/");
  combo.AddItem("say \"hi\" \\o/");  // a second entry of the same text is named by number
  auto backend = ScriptedBackend::FromText(
      "dialog F\nselect Combo1 \"say \\\"hi\\\" \\\\o/\"\nselect Combo1 #1\ntype Combo1 "
      "\"\\\\\"\n");
  forms::SetBackend(backend);
  form.ShowModal();
  forms::SetBackend(nullptr);
  // The two backslashes in the script's string stand for a single one in the control.
  EXPECT_EQ(combo.Text(), "\\");
  EXPECT_EQ(backend->TranscriptText(),
            "dialog F\nselect Combo1 \"say \\\"hi\\\" \\\\o/\"\nselect Combo1 #1\n"
            "type Combo1 \"\\\\\"\nenter\n");
}

// A line the parser must reject and the message it must give, without the script name and line
// number that the test puts in front.
struct BadLine {
  const char* line;
  const char* error;
};

class MalformedScripts : public ::testing::TestWithParam<BadLine> {};

TEST_P(MalformedScripts, NameTheLine) {
  std::string script = std::string("# first\ndialog FrmChoice\n") + GetParam().line + "\nenter\n";
  try {
    ScriptedBackend::FromText(script, "my.script");
    FAIL() << "accepted: " << GetParam().line;
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), std::string("my.script:3: ") + GetParam().error);
  }
}

// The tests are named by index, Line0 to Line13, since the lines themselves contain blanks and
// quotes that a test name cannot hold.
INSTANTIATE_TEST_SUITE_P(
    Scripted, MalformedScripts,
    ::testing::Values(
        BadLine{"clik Image1", "unknown instruction clik"},
        BadLine{"click", "expected click CONTROL"},
        BadLine{"click \"Image1\"", "expected click CONTROL"},
        BadLine{"dialog FrmA FrmB", "expected dialog FORM"},
        BadLine{"select List1", "expected select CONTROL \"text\" or select CONTROL #N"},
        BadLine{"select List1 entry", "expected select CONTROL \"text\" or select CONTROL #N"},
        BadLine{"select List1 #x", "bad entry number #x (expected #N)"},
        BadLine{"select List1 #", "bad entry number # (expected #N)"},
        BadLine{"type Text1 \"open", "string without its closing \""},
        BadLine{"type Text1 \"a\\n\"", "unknown escape \\n in a string"},
        BadLine{"type Text1 5", "expected type CONTROL \"text\""},
        BadLine{"enter now", "expected enter"},
        BadLine{"answer maybe", "expected answer ok|yes|no"},
        BadLine{"answer", "expected answer ok|yes|no"}),
    [](const auto& info) { return "Line" + std::to_string(info.index); });

// A line of only a vertical tab or a form feed once reached the tokenizer, which found nothing in
// it and read past its end.
TEST(ScriptedBackend, LinesOfAnyBlanksAreBlankLines) {
  const auto script =
      forms::script::Parse("dialog F\n\v\n \f\t\r\n\v# note\n\v enter \f\n", "my.script");
  // Stops the test here if the count is wrong, since the next checks read the second element.
  ASSERT_EQ(script.size(), 2u);
  EXPECT_EQ(script[1].op, forms::script::Op::Enter);
  EXPECT_EQ(script[1].line, 5);
}

TEST(ScriptedBackend, ScriptFilesAreReadAndAMissingOneIsNamed) {
  std::string path = ::testing::TempDir() + "/forms_answers.txt";
  {
    // The inner block closes the file, and so flushes it, before it is read. Its lines end in CR
    // LF, and the CR must not become part of a name or an instruction.
    std::ofstream out(path);
    out << "dialog FrmChoice\r\nclick Image1\r\n";
  }
  auto backend = ScriptedBackend::FromFile(path);
  // Nothing has been shown yet, so both lines of the file are still unused.
  EXPECT_EQ(backend->UnusedLines(), (std::vector<int>{1, 2}));
  try {
    ScriptedBackend::FromFile(path + ".missing");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path + ".missing"), std::string::npos);
  }
}

// Scripts carry numbers with "." in every locale; only plain decimals change their separator.
TEST(ScriptedBackend, NumbersChangeOnlyTheirSeparatorBetweenScriptAndDialog) {
  struct Case {
    const char* shown;   // in a comma locale
    const char* script;  // in the script
  };
  for (const Case& c :
       {Case{"10,5", "10.5"}, Case{"-0,25", "-0.25"}, Case{"27", "27"}, Case{"+3,", "+3."}}) {
    // Each pair must convert in both directions. A sign is allowed, a number without a separator
    // stays as it is, and "+3," counts as a decimal although no digit follows the separator.
    EXPECT_EQ(forms::script::NumberForScript(c.shown, ','), c.script);
    EXPECT_EQ(forms::script::NumberForDialog(c.script, ','), c.shown);
  }
  // Not plain decimals: passed on as they are, both ways.
  for (const char* text : {"095_095", "1,2,3", "1.2.3", ",", "", "-", "1e3", "Einsatz,5"}) {
    // Two separators, a lone sign or separator, an exponent, an underscore or letters each keep a
    // text from being a plain decimal. The comma in "Einsatz,5" therefore survives, and so does an
    // entry such as "095_095".
    EXPECT_EQ(forms::script::NumberForScript(text, ','), text);
    EXPECT_EQ(forms::script::NumberForDialog(text, ','), text);
  }
  // In a "." locale nothing changes.
  EXPECT_EQ(forms::script::NumberForDialog("10.5", '.'), "10.5");
  // The comma is not the separator of this locale, so "10,5" is ordinary text and keeps it.
  EXPECT_EQ(forms::script::NumberForScript("10,5", '.'), "10,5");
}

}  // namespace
