// The window without its 3D view: the plug-in's command run from the window's menu with scripted
// answers, the view's panels following the build, saving and reopening the drawing, the errors a
// user meets (damaged file, missing plug-in, bad plug-in list, unwritable file), and the options.
#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <algorithm>

#include "korvex/app/about_box.h"
#include "korvex/app/exports.h"
#include "korvex/app/frame_budget.h"
#include "korvex/app/layer_panel.h"
#include "korvex/app/main_window.h"
#include "korvex/app/plugin_config.h"
#include "korvex/app/solid_list.h"
#include "korvex/app/window_options.h"
#include "korvex/host/document.h"
#include "korvex/io/bom.h"
#include "korvex/io/outputs.h"
#include "platform/forms/model/form.h"
#include "platform/forms/scripted/scripted_backend.h"
#include "tests/window/window_support.h"

namespace korvex::app {
namespace {

using namespace testing;

// The scripted answers, noting at each plate dialog how many solids the window's list shows.
class WatchingBackend : public forms::Backend {
 public:
  // The script is passed in, not made here, so that the test keeps its own pointer to it and can
  // ask for unused lines after the run.
  WatchingBackend(std::shared_ptr<forms::ScriptedBackend> script, MainWindow& window)
      : script_(std::move(script)), window_(window) {}
  void RunModal(forms::Form& form) override {
    // The count is taken before the script answers, so it is what the list held when the dialog
    // came up. Other forms add no entry; kBuildAnswers, with its seven FrmSpess blocks, gives
    // seven.
    if (form.Name() == "FrmSpess") listed.push_back(window_.Solids().topLevelItemCount());
    script_->RunModal(form);
  }
  int ShowMessageBox(const forms::MessageBoxRequest& request) override {
    return script_->ShowMessageBox(request);
  }
  void Beep() override { script_->Beep(); }

  std::vector<int> listed;

 private:
  std::shared_ptr<forms::ScriptedBackend> script_;
  // Not owned: the window has to be alive whenever a dialog runs through this backend.
  MainWindow& window_;
};

// The folder and the plug-in's registration are made once and shared by the suite's tests. The
// window and `errors` belong to a single test, since gtest builds a new fixture object for each
// one.
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new TempFolder("korvex-window-test");
    // Sets XDG_CONFIG_HOME for the whole process, so it has to come before MakeWindow asks for
    // PluginConfigPath().
    RegisterPlugin(folder->Path() / "config");
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  // The backend is process-wide: one left installed would answer the next test's dialogs. TearDown
  // also runs when an ASSERT has ended the test early.
  void TearDown() override { forms::SetBackend(nullptr); }

  // Sends the list through a real file, written and read back, so that tests cover reading as well
  // as parsing. Problems in the list and plug-ins that fail to load both end up in `errors`, which
  // a test can check as soon as this returns.
  std::unique_ptr<MainWindow> MakeWindow(const std::string& pluginList) {
    const fs::path list = PluginConfigPath();
    WriteText(list, pluginList);
    WindowSetup setup;
    setup.withView = false;
    setup.interactive = false;
    setup.plugins = ReadPluginConfig(list);
    // Set before the window is built and its plug-ins loaded, or their messages would be lost. The
    // callback holds the fixture's `this`, so the window must not outlive the fixture; as a local
    // of the test body it does not.
    setup.onError = [this](const std::string& message) { errors.push_back(message); };
    auto window = std::make_unique<MainWindow>(std::move(setup));
    window->LoadPlugins();
    return window;
  }

  // A count rather than a yes or no, so that a layer listed twice fails just as a missing one
  // does.
  static int LayerRows(MainWindow& window, const std::string& name) {
    return window.Layers().findItems(QString::fromStdString(name), Qt::MatchExactly).size();
  }

  static TempFolder* folder;
  std::vector<std::string> errors;
};

TempFolder* WindowTest::folder = nullptr;

// One window goes through build, save, new drawing, reopen and export in turn; each stage needs
// what the one before left, so the order matters.
TEST_F(WindowTest, MenuCommandBuildsTheMouldAndTheSavedDrawingReopensTheSame) {
  auto window = MakeWindow("# the mould plug-in\nFendrel.Class1 1 Mould base...\n");
  // gtest evaluates the streamed message only on failure, so front() is not called on an empty
  // vector.
  ASSERT_TRUE(errors.empty()) << errors.front();
  const auto actions = window->PluginMenu()->actions();
  ASSERT_EQ(actions.size(), 1);
  EXPECT_EQ(actions[0]->text().toStdString(), "Mould base...");
  ASSERT_TRUE(actions[0]->isEnabled());

  auto script = forms::ScriptedBackend::FromText(kBuildAnswers, "answers");
  auto watching = std::make_shared<WatchingBackend>(script, *window);
  forms::SetBackend(watching);
  actions[0]->trigger();
  ASSERT_TRUE(errors.empty()) << errors.front();
  // Answers left over would mean that the command asked for fewer dialogs than the script
  // foresees, for instance by ending early.
  EXPECT_TRUE(script->UnusedLines().empty());

  const Document& built = window->Session().Doc();
  ASSERT_GT(built.SolidCount(), 20u);
  // The list followed the build while the command ran, not only at its end.
  ASSERT_EQ(watching->listed.size(), 7u);
  EXPECT_LT(watching->listed.front(), watching->listed.back());
  EXPECT_EQ(window->Solids().topLevelItemCount(), static_cast<int>(built.SolidCount()));
  EXPECT_EQ(LayerRows(*window, "INJECTION"), 1);
  EXPECT_EQ(LayerRows(*window, "EJECTION"), 1);
  EXPECT_TRUE(window->Session().Modified());
  EXPECT_FALSE(window->CommandRunning());

  // Text taken before the drawing is replaced, so the later comparison does not depend on the live
  // document.
  const std::string dump = DumpJson(built);
  const fs::path file = folder->Path() / "mould.kxd";
  ASSERT_TRUE(window->SaveFile(file));
  EXPECT_FALSE(window->Session().Modified());
  // The session keeps an absolute path, hence fs::absolute on the expected side.
  EXPECT_EQ(window->Session().File(), fs::absolute(file));

  // Emptied first, so that whatever the window shows after OpenFile can have come only from the
  // file.
  window->NewDrawing();
  EXPECT_EQ(window->Session().Doc().SolidCount(), 0u);
  EXPECT_EQ(window->Solids().topLevelItemCount(), 0);
  EXPECT_EQ(LayerRows(*window, "INJECTION"), 0);

  ASSERT_TRUE(window->OpenFile(file));
  // Same solids with their tags, layers, colours, shapes (volumes, boxes) and records.
  EXPECT_EQ(DumpJson(window->Session().Doc()), dump);
  EXPECT_EQ(window->Solids().topLevelItemCount(), static_cast<int>(built.SolidCount()));
  EXPECT_FALSE(
      window->Solids().findItems("Mould plate, injection side", Qt::MatchExactly, 3).empty());
  // The position column shows the number of the solid's bill-of-materials row.
  const std::vector<BomRow> bom = BillOfMaterials(window->Session().Doc());
  // Column 0 holds the tag and column 2 the position. A bill-of-materials row can carry several
  // tags, so several solids may show the same position. toInt gives 0 for text that is no number,
  // so a blank cell reads as 0.
  for (int i = 0; i < window->Solids().topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = window->Solids().topLevelItem(i);
    const int tag = item->text(0).toInt();
    const auto row = std::find_if(bom.begin(), bom.end(), [&](const BomRow& r) {
      return std::find(r.tags.begin(), r.tags.end(), tag) != r.tags.end();
    });
    // Has to be an ASSERT: the next line dereferences `row`.
    ASSERT_NE(row, bom.end()) << "tag " << tag;
    EXPECT_EQ(item->text(2).toInt(), row->position) << "tag " << tag;
  }
  EXPECT_EQ(LayerRows(*window, "EJECTION"), 1);
  EXPECT_FALSE(window->Session().Modified());

  // File > Export > Plate drawings: the folder gets a sheet per plate in each format.
  const ExportKind* sheets = nullptr;
  // Found by its label, so the order of the export kinds does not matter.
  for (const ExportKind& kind : ExportKinds())
    if (std::string(kind.label) == "Plate drawings...") sheets = &kind;
  ASSERT_NE(sheets, nullptr);
  const fs::path drawings = folder->Path() / "drawings";
  ASSERT_TRUE(window->Export(*sheets, drawings)) << errors.front();
  int pdfs = 0, dxfs = 0, svgs = 0;
  for (const auto& e : fs::directory_iterator(drawings)) {
    // Each comparison adds 0 or 1; holes.csv counts towards none of the three.
    pdfs += e.path().extension() == ".pdf";
    dxfs += e.path().extension() == ".dxf";
    svgs += e.path().extension() == ".svg";
  }
  EXPECT_GE(pdfs, 7);
  EXPECT_EQ(dxfs, pdfs);
  EXPECT_EQ(svgs, pdfs);
  EXPECT_TRUE(fs::exists(drawings / "holes.csv"));
  window->NewDrawing();
  EXPECT_FALSE(window->Export(*sheets, folder->Path() / "none"));
  // `errors` has not been cleared since the window was made, so a size of 1 also shows that
  // saving, reopening and the first export reported nothing.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no plates"), std::string::npos) << errors[0];
}

TEST_F(WindowTest, ASecondCommandBuildsIntoTheDrawingOpenedSince) {
  auto window = MakeWindow("Fendrel.Class1 1 Mould base...\n");
  forms::SetBackend(forms::ScriptedBackend::FromText(kBuildAnswers, "answers"));
  window->PluginMenu()->actions()[0]->trigger();
  // Kept as a number because NewDrawing replaces the contents it was read from.
  const std::size_t once = window->Session().Doc().SolidCount();
  window->NewDrawing();
  // The first run used up its script, so the second needs a new one.
  forms::SetBackend(forms::ScriptedBackend::FromText(kBuildAnswers, "answers"));
  window->PluginMenu()->actions()[0]->trigger();
  // Covers both runs, as their messages share one vector. Without it, two failed builds of 0
  // solids would compare as equal.
  ASSERT_TRUE(errors.empty()) << errors.front();
  // A build into the old drawing would leave 0 here, and one on top of leftovers more than `once`.
  EXPECT_EQ(window->Session().Doc().SolidCount(), once);
  EXPECT_EQ(window->Solids().topLevelItemCount(), static_cast<int>(once));
}

TEST_F(WindowTest, AboutNamesTheVersionThePlugInsAndTheCatalogueInUseAndWhoChoseIt) {
  const fs::path shipped = fs::path(FENDREL_LIBRARY).parent_path() / "DB";
  const fs::path empty = folder->Path() / "empty catalogue";
  // The folder exists but holds nothing, so "Not usable" is about its contents and not about a
  // missing path.
  fs::create_directories(empty);
  // The `chosen` pointers borrow from `shipped` and `empty`, which must stay unchanged while the
  // table is in use.
  const struct {
    const char* chosen;  // KORVEX_CATALOGUE, or none
    std::vector<QString> shown;
  } cases[] = {
      {nullptr,
       {"Korvex 0.1.0", QString::fromStdString(FENDREL_LIBRARY).toHtmlEscaped(),
        "<b>Other.Class</b>: not registered",
        QString::fromStdString((shipped / "Hasco.sqlite").string()), "the default",
        "Demonstration data", "KORVEX_CATALOGUE"}},
      {shipped.c_str(), {"Chosen by KORVEX_CATALOGUE", "Demonstration data"}},
      {empty.c_str(), {"Not usable", QString::fromStdString(empty.string()).toHtmlEscaped()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen ? c.chosen : "none chosen");
    // The first case unsets the variable, or a value from the caller's environment would hide the
    // default.
    if (c.chosen)
      ::setenv("KORVEX_CATALOGUE", c.chosen, 1);
    else
      ::unsetenv("KORVEX_CATALOGUE");
    // Other.Class gets an empty library path, which the text has to show as "not registered".
    const QString text = AboutText({{"Fendrel.Class1", FENDREL_LIBRARY}, {"Other.Class", {}}});
    for (const QString& part : c.shown)
      EXPECT_TRUE(text.contains(part)) << text.toStdString() << "\nlacks " << part.toStdString();
  }
  ::unsetenv("KORVEX_CATALOGUE");
}

TEST_F(WindowTest, ErrorsNameTheFileAndLeaveTheDrawingAlone) {
  auto window = MakeWindow("Fendrel.Class1 1 Mould base...\n");
  forms::SetBackend(forms::ScriptedBackend::FromText(kBuildAnswers, "answers"));
  // Something is built first, because an empty drawing would look unchanged even if a failed open
  // had cleared it.
  window->PluginMenu()->actions()[0]->trigger();
  const std::string dump = DumpJson(window->Session().Doc());

  const fs::path damaged = folder->Path() / "damaged.kxd";
  WriteText(damaged, "this is no drawing\n");
  const fs::path missing = folder->Path() / "missing.kxd";
  // The parent folder is missing, which stops the write even for a user whom file permissions
  // would not stop.
  const fs::path unwritable = folder->Path() / "no-such-folder" / "mould.kxd";
  struct Case {
    const char* what;
    std::function<bool()> act;
    fs::path named;
  } cases[] = {
      {"damaged", [&] { return window->OpenFile(damaged); }, damaged},
      {"missing", [&] { return window->OpenFile(missing); }, missing},
      {"unwritable", [&] { return window->SaveFile(unwritable); }, unwritable},
  };
  for (const Case& c : cases) {
    // Cleared per case, so that the size of 1 below counts this action's messages alone.
    errors.clear();
    EXPECT_FALSE(c.act()) << c.what;
    ASSERT_EQ(errors.size(), 1u) << c.what;
    EXPECT_NE(errors[0].find(c.named.filename().string()), std::string::npos) << errors[0];
    EXPECT_EQ(DumpJson(window->Session().Doc()), dump) << c.what;
  }
  // The failed save must not have created the folder on its way.
  EXPECT_FALSE(fs::exists(unwritable));
}

// The three lines meet three fates: the first loads, the second parses but names an unknown class,
// the third has a word where the number belongs.
TEST_F(WindowTest, APluginThatCannotLoadIsNamedAndItsCommandDisabled) {
  auto window = MakeWindow(
      "Fendrel.Class1 1 Mould base...\nNo.Such.Class 1 Nothing\nFendrel.Class1 one Bad number\n");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("line 3"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(PluginConfigPath().string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("No.Such.Class"), std::string::npos) << errors[1];
  const auto actions = window->PluginMenu()->actions();
  // The unreadable line gets no menu entry, while the class that cannot load keeps a disabled one.
  ASSERT_EQ(actions.size(), 2);
  EXPECT_TRUE(actions[0]->isEnabled());
  EXPECT_FALSE(actions[1]->isEnabled());

  errors.clear();
  // Called directly, since triggering a disabled action would do nothing.
  const PluginHost::Result result = window->RunCommand({"No.Such.Class", 1, "Nothing"});
  EXPECT_FALSE(result.ran);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("No.Such.Class"), std::string::npos);
}

TEST(WindowPluginList, LinesOfTheList) {
  const PluginConfig config = ParsePluginConfig(
      "# comment\n\n  Fendrel.Class1   1   Mould base...  \nOther.Class 7\nlonely\nA.B x Label\n",
      "plugins");
  ASSERT_EQ(config.commands.size(), 2u);
  EXPECT_EQ(config.commands[0].progId, "Fendrel.Class1");
  EXPECT_EQ(config.commands[0].menuId, 1);
  EXPECT_EQ(config.commands[0].label, "Mould base...");
  // Without a label the entry is named by its class and number.
  EXPECT_EQ(config.commands[1].label, "Other.Class 7");
  ASSERT_EQ(config.problems.size(), 2u);
  EXPECT_NE(config.problems[0].find("plugins line 5"), std::string::npos);
  EXPECT_NE(config.problems[1].find("plugins line 6"), std::string::npos);

  // A missing file is no problem but gives one built-in command; `fromFile` tells the two apart.
  const PluginConfig missing = ReadPluginConfig("/nonexistent/korvex/plugins");
  ASSERT_EQ(missing.commands.size(), 1u);
  EXPECT_FALSE(missing.fromFile);
  EXPECT_EQ(missing.commands[0].label, "Mould base...");
}

TEST(WindowOptions, GoodAndBadArguments) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
  } cases[] = {
      {{}, true},
      {{"--open", "a.kxd", "--screenshot", "a.png"}, true},
      {{"--script", "s.txt", "--menu", "2", "--screenshot-dialog", "FrmSpess:3", "d.png"}, true},
      {{"--size", "800x600", "--no-serve"}, true},
      {{"--open", "a.kxd", "--timings", "--screenshot", "a.png"}, true},
      {{"--open"}, false},
      {{"--menu", "1"}, false},  // a command needs its answers
      {{"--script", "s", "--menu", "x"}, false},
      {{"--script", "s", "--screenshot-dialog", "FrmSpess:0", "d.png"}, false},
      {{"--script", "s", "--screenshot-dialog", "FrmSpess"}, false},
      {{"--size", "10x10"}, false},
      {{"stray"}, false},
      {{"--bogus", "1"}, false},
  };
  for (const Case& c : cases) {
    // New for each case: a script kept from an earlier one could make "--menu 1" pass.
    WindowOptions options;
    const std::string problem = ParseWindowOptions(c.args, options);
    EXPECT_EQ(problem.empty(), c.ok) << (c.args.empty() ? "(none)" : c.args[0]) << ": " << problem;
  }
  WindowOptions options;
  ASSERT_EQ(
      ParseWindowOptions({"--script", "s", "--screenshot-dialog", "FrmSpess:3", "d.png"}, options),
      "");
  // The argument splits at the colon into form and occurrence. Occurrences count from 1, which is
  // why the table refuses "FrmSpess:0".
  EXPECT_EQ(options.dialogForm, "FrmSpess");
  EXPECT_EQ(options.dialogOccurrence, 3);
  EXPECT_TRUE(options.Automated());
}

// Frames while a command runs: the first at once, then at most one per gap, and never sooner than
// twice the last frame's cost after its end.
TEST(WindowFrameBudget, FramesKeepTheirGapAndAThirdOfTheTimeAtMost) {
  using ms = std::chrono::milliseconds;
  // A fixed origin: the times are made up, so the test neither sleeps nor depends on the machine's
  // speed.
  const FrameBudget::Clock::time_point t0{};
  // The gap runs from the frame's start, the rest from its end. A frame from 0 to 5 rests until 5
  // + 2*5 = 15, so the 40 ms gap decides; one from 0 to 30 rests until 30 + 2*30 = 90, so 80 is
  // too soon.
  struct Case {
    const char* what;
    int began, ended, now;  // the last frame, and when the next is asked for (ms)
    bool due;
  } cases[] = {
      {"cheap frame, inside the gap", 0, 5, 39, false},
      {"cheap frame, gap over", 0, 5, 40, true},
      {"dear frame, gap over but not twice its cost", 0, 30, 80, false},
      {"dear frame, twice its cost after its end", 0, 30, 90, true},
  };
  for (const Case& c : cases) {
    FrameBudget budget(ms(40));
    // Asked at the same `now` as below, which shows that a later refusal comes from the drawn
    // frame and not from the time itself.
    EXPECT_TRUE(budget.Due(t0 + ms(c.now))) << c.what << ": the first frame is due at once";
    budget.Drawn(t0 + ms(c.began), t0 + ms(c.ended));
    EXPECT_EQ(budget.Due(t0 + ms(c.now)), c.due) << c.what;
    // Forgets the last frame, so even the two cases refused above are due again.
    budget.Restart();
    EXPECT_TRUE(budget.Due(t0 + ms(c.now))) << c.what << ": after a restart";
  }
}

}  // namespace
}  // namespace korvex::app

// Stands outside the namespaces because it defines main. InitGoogleTest takes its own flags out of
// argv before Qt sees the rest, and the platform is set before QApplication reads it.
KORVEX_WINDOW_TEST_MAIN()
