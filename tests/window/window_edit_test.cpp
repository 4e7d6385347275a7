// Recorded runs in the window: Edit... opens every dialog on screen on the recorded choice and
// rebuilds the mould in place; a cancelled or failed edit leaves the drawing as it was; a second
// run asks to replace, add or cancel; undo and redo of commands, edits and deletions; changes of
// other programs become an undo step when they pause. Offscreen Qt with the real plug-in.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <nlohmann/json.hpp>

#include "korvex/app/main_window.h"
#include "korvex/app/plugin_config.h"
#include "korvex/app/recent_files.h"
#include "korvex/app/solid_list.h"
#include "korvex/host/document.h"
#include "korvex/io/outputs.h"
#include "korvex/modeller/shapes.h"
#include "platform/forms/qt/qt_backend.h"
#include "platform/forms/scripted/scripted_backend.h"
#include "tests/forms/qt_driver.h"
#include "tests/window/window_support.h"

namespace korvex::app {
namespace {

using namespace testing;

// Type 1, 296_346, placed at X 10, the third plate (step 30) at 36 mm of the third material.
constexpr const char* kAnswers =
    "dialog FrmChoice\nclick Image1\n"
    "dialog FrmMould\nselect List1 \"296_346\"\nclick CmdOpt\ntype Text1 \"10\"\nclick CmdOk\n"
    "dialog FrmSpess\nclick CmdOk\ndialog FrmSpess\nclick CmdOk\n"
    "dialog FrmSpess\nselect List1 \"36\"\nselect Combo2 #2\nclick CmdOk\n"
    "dialog FrmSpess\nclick CmdOk\ndialog FrmSpess\nclick CmdOk\ndialog FrmSpess\nclick CmdOk\n"
    "dialog FrmSpess\nclick CmdOk\n";

// The dump without the tags (a rebuilt solid gets a new tag).
nlohmann::json Untagged(const Document& doc) {
  nlohmann::json j = nlohmann::json::parse(DumpJson(doc));
  for (auto& s : j["solids"]) s.erase("tag");
  return j;
}

// The offscreen platform does not activate a dialog shown again (each plate dialog is the same
// window shown once per plate); the driver waits for an active window.
std::function<bool()> ActivateShown(const char* name) {
  return [name] {
    if (QWidget* w = forms_test::ShownWindow(name)) QApplication::setActiveWindow(w);
    return true;
  };
}

class WindowEditTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new TempFolder("korvex-window-edit-test");
    RegisterPlugin(folder->Path() / "config");
    ::setenv("XDG_STATE_HOME", (folder->Path() / "state").c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  void SetUp() override {
    const fs::path list = folder->Path() / "plugins";
    WriteText(list, "Fendrel.Class1 1 Mould base...\n");
    WindowSetup setup;
    setup.withView = false;
    setup.interactive = false;
    setup.plugins = ReadPluginConfig(list);
    setup.onError = [this](const std::string& message) { errors.push_back(message); };
    window = std::make_unique<MainWindow>(std::move(setup));
    window->LoadPlugins();
    ASSERT_TRUE(Run(kAnswers)) << (errors.empty() ? "" : errors.front());
    ASSERT_EQ(Doc().Runs().size(), 1u);
  }
  void TearDown() override {
    window.reset();
    forms::SetBackend(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  Document& Doc() { return window->Session().Doc(); }
  // The mould command from the menu with scripted answers; true when it completed.
  bool Run(const std::string& answers, std::optional<std::size_t> edit = {}) {
    forms::SetBackend(forms::ScriptedBackend::FromText(answers, "answers"));
    const PluginHost::Result r =
        edit ? window->EditRun(*edit) : window->RunCommand(window->PluginList().commands.at(0));
    return r.ran && r.outcome == "completed";
  }

  static TempFolder* folder;
  std::unique_ptr<MainWindow> window;
  std::vector<std::string> errors;
};

TempFolder* WindowEditTest::folder = nullptr;

TEST_F(WindowEditTest, EditOpensEachDialogOnTheRecordedChoice) {
  const nlohmann::json built = Untagged(Doc());
  const std::string dump = DumpJson(Doc());
  forms::InstallQtBackend();
  bool aborted = false;
  std::vector<std::string> thickness, materials;
  forms_test::Driver driver([&] {
    aborted = true;
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
  });
  driver.Then("FrmChoice", [](QWidget* w) {
    QTest::mouseClick(w->findChild<QLabel*>("Image1"), Qt::LeftButton);
  });
  driver.Then("FrmMould", [](QWidget* w) {
    auto* list = w->findChild<QListWidget*>("List1");
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text().toStdString(), "296_346");
    EXPECT_EQ(w->findChild<QLineEdit*>("Text1")->text().toStdString(), "10");
    EXPECT_TRUE(w->findChild<QLineEdit*>("Text1")->isVisible()) << "the options are open";
    QTest::mouseClick(w->findChild<QPushButton*>("CmdOk"), Qt::LeftButton);
  });
  for (int plate = 0; plate < 7; ++plate)
    driver.Then(
        "FrmSpess",
        [&](QWidget* w) {
          auto* list = w->findChild<QListWidget*>("List1");
          thickness.push_back(list->currentItem() ? list->currentItem()->text().toStdString() : "");
          materials.push_back(w->findChild<QComboBox*>("Combo2")->currentIndex() == 2 ? "third"
                                                                                      : "other");
          QTest::mouseClick(w->findChild<QPushButton*>("CmdOk"), Qt::LeftButton);
        },
        ActivateShown("FrmSpess"));
  const PluginHost::Result result = window->EditRun(0);
  ASSERT_FALSE(aborted);
  ASSERT_TRUE(result.ran) << result.error;
  EXPECT_EQ(result.outcome, "completed");
  ASSERT_EQ(thickness.size(), 7u);
  EXPECT_EQ(thickness[2], "36");
  EXPECT_EQ(materials[2], "third");
  EXPECT_EQ(materials[0], "other");
  // Pressing OK through every dialog rebuilds the same mould in place of the old one.
  EXPECT_TRUE(Untagged(Doc()) == built);
  ASSERT_EQ(Doc().Runs().size(), 1u);
  EXPECT_NE(Doc().Runs()[0].transcript.find("select List1 \"36\""), std::string::npos)
      << Doc().Runs()[0].transcript;
  const std::string edited = DumpJson(Doc());
  EXPECT_NE(edited, dump) << "new solids, new tags";

  // One undo step brings back the drawing before the edit, tags and all; redo the edited one.
  ASSERT_TRUE(window->UndoStep());
  EXPECT_EQ(DumpJson(Doc()), dump);
  ASSERT_TRUE(window->RedoStep());
  EXPECT_EQ(DumpJson(Doc()), edited);
  ASSERT_TRUE(window->UndoStep());
  ASSERT_TRUE(window->UndoStep());  // the first build
  EXPECT_EQ(Doc().SolidCount(), 0u);
  EXPECT_FALSE(window->UndoStep());
}

TEST_F(WindowEditTest, ACancelledOrFailedEditLeavesTheDrawingAsItWas) {
  ASSERT_TRUE(window->SaveFile(folder->Path() / "saved.kxd"));
  const std::string dump = DumpJson(Doc());
  const auto runs = Doc().Runs();
  // Esc at the type chooser; a plate dialog that cannot be left (its cancel button is hidden).
  for (const char* answers :
       {"dialog FrmChoice\nescape\n",
        "dialog FrmChoice\nclick Image1\ndialog FrmMould\nclick CmdOk\ndialog FrmSpess\n"
        "click CmdOk\ndialog FrmSpess\nclick CmdExit\n"}) {
    SCOPED_TRACE(answers);
    EXPECT_FALSE(Run(answers, 0));
    EXPECT_EQ(DumpJson(Doc()), dump);
    EXPECT_EQ(Doc().Runs(), runs);
    EXPECT_EQ(window->UndoHistory().UndoLabel(), "Mould base");
    EXPECT_FALSE(window->Session().Modified()) << "still as saved";
  }
  // The plug-in builds as before after what was taken back from under it.
  const nlohmann::json built = Untagged(Doc());
  ASSERT_TRUE(Run(kAnswers, 0));
  EXPECT_TRUE(Untagged(Doc()) == built);
}

TEST_F(WindowEditTest, ASecondRunReplacesAddsOrIsCancelled) {
  const nlohmann::json built = Untagged(Doc());
  const std::string dump = DumpJson(Doc());
  std::string asked;
  auto answer = [&](MainWindow::SecondRun choice) {
    window->askSecondRun = [&asked, choice](const std::string& existing) {
      asked = existing;
      return choice;
    };
  };
  answer(MainWindow::SecondRun::Cancel);
  EXPECT_FALSE(Run(kAnswers));
  EXPECT_EQ(asked, "Mould base 296_346, type 1");
  EXPECT_EQ(DumpJson(Doc()), dump);

  answer(MainWindow::SecondRun::Replace);
  ASSERT_TRUE(Run(kAnswers));
  EXPECT_TRUE(Untagged(Doc()) == built);
  EXPECT_EQ(Doc().Runs().size(), 1u);

  answer(MainWindow::SecondRun::Add);
  ASSERT_TRUE(Run(kAnswers));
  EXPECT_EQ(Doc().Runs().size(), 2u);
  // Today's behaviour: the second mould goes into the first (its components find their axes
  // blocked), and the window says that it overlaps.
  EXPECT_GT(Doc().SolidCount(), built["solids"].size());
  EXPECT_NE(window->statusBar()->currentMessage().toStdString().find("overlaps"), std::string::npos)
      << window->statusBar()->currentMessage().toStdString();
  ASSERT_TRUE(window->UndoStep());
  EXPECT_EQ(Doc().Runs().size(), 1u);
}

TEST_F(WindowEditTest, DeleteAndOtherProgramsChangesAreUndoneStepByStep) {
  const std::string dump = DumpJson(Doc());
  const std::size_t made = Doc().Runs()[0].tags.size();
  const int tag = Doc().Runs()[0].tags[0];
  window->Solids().SelectTag(tag);
  window->DeleteSelected();
  EXPECT_EQ(Doc().FindSolid(tag), nullptr);
  EXPECT_EQ(Doc().Runs()[0].tags.size(), made - 1);
  ASSERT_TRUE(window->UndoStep());
  EXPECT_EQ(DumpJson(Doc()), dump);

  // Another program adds two solids in one burst: one step once it pauses.
  Doc().AddSolid(
      shapes::MakeBox(0.01, 0.01, 0.01, gp_Pnt(1, 1, 1), gp_Vec(1, 0, 0), gp_Vec(0, 0, 1)));
  Doc().AddSolid(
      shapes::MakeBox(0.01, 0.01, 0.01, gp_Pnt(2, 1, 1), gp_Vec(1, 0, 0), gp_Vec(0, 0, 1)));
  ASSERT_TRUE(
      WaitUntil([&] { return window->UndoHistory().UndoLabel() == "changes by other programs"; }));
  ASSERT_TRUE(window->UndoStep());
  EXPECT_EQ(DumpJson(Doc()), dump);
}

TEST(RecentFiles, NewestFirstOnceEachAtMostEightAndOnlyFilesThatExist) {
  TempFolder folder("korvex-recent-files-test");
  ::setenv("XDG_STATE_HOME", (folder.Path() / "state").c_str(), 1);
  RecentFiles recent;
  std::vector<fs::path> files;
  for (int i = 0; i < 10; ++i) {
    files.push_back(folder.Path() / ("d" + std::to_string(i) + ".kxd"));
    WriteText(files.back(), "x");
    recent.Add(files.back());
  }
  recent.Add(files[5]);
  fs::remove(files[8]);
  // Eight kept: 9 8 7 6 5 4 3 2; 5 again goes first; 8 is gone from the disk.
  const std::vector<fs::path> expected{files[5], files[9], files[7], files[6],
                                       files[4], files[3], files[2]};
  EXPECT_EQ(recent.List(), expected);
  EXPECT_TRUE(fs::exists(folder.Path() / "state" / "korvex" / "recent-files"));
}

}  // namespace
}  // namespace korvex::app

KORVEX_WINDOW_TEST_MAIN()
