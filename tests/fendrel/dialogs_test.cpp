// The type chooser and the size dialog driven by answers scripts: leaving, going back, the size
// preview and the four boxes.
#include <algorithm>
#include <cmath>
#include <functional>

#include "plugin_fixture.h"

namespace fendrel::testing {
namespace {

// Forwards to the scripted back end and looks at every form as its modal display starts.
class ObservingBackend : public forms::Backend {
 public:
  ObservingBackend(std::shared_ptr<forms::ScriptedBackend> inner,
                   std::function<void(forms::Form&)> look)
      : inner_(std::move(inner)), look_(std::move(look)) {}
  void RunModal(forms::Form& form) override {
    look_(form);
    inner_->RunModal(form);
  }
  int ShowMessageBox(const forms::MessageBoxRequest& r) override {
    return inner_->ShowMessageBox(r);
  }
  void Beep() override { inner_->Beep(); }

 private:
  std::shared_ptr<forms::ScriptedBackend> inner_;
  std::function<void(forms::Form&)> look_;
};

class DialogTest : public PluginTest {
 protected:
  // The preview plate: the one solid of the plate's plan size.
  korvex::SolidPtr PreviewPlate(double sizeX) const {
    for (const auto& e : doc->Solids()) {
      auto b = BoxMm(*e);
      if (std::abs(b[3] - b[0] - sizeX) < 1e-6) return e;
    }
    return nullptr;
  }

  // Runs menu command 1 and calls `look` when the type chooser comes back (after CmdPrec), while
  // the size preview is still in the drawing; the command ends cancelled, its preview gone.
  void RunLookingWhenBack(const std::string& answers, const std::function<void()>& look) {
    backend = forms::ScriptedBackend::FromText(answers, "answers");
    int choosers = 0;
    forms::SetBackend(std::make_shared<ObservingBackend>(backend, [&](forms::Form& f) {
      if (f.Name() == "FrmChoice" && choosers++ == 1) look();
    }));
    std::int32_t menu = 1;
    EXPECT_EQ(plugin->KxExtMenuExec(menu), 1);
    EXPECT_EQ(choosers, 2);
    EXPECT_EQ(plugin->CommandOutcome(), "cancelled");
    EXPECT_EQ(doc->SolidCount(), 0u);
  }
};

TEST_F(DialogTest, EscInTheChooserOpensNothingAndBuildsNothing) {
  const std::string transcript = RunCommand("dialog FrmChoice\nescape\n");
  EXPECT_EQ(transcript, "dialog FrmChoice\nescape\n");
  EXPECT_EQ(plugin->CommandOutcome(), "cancelled");
  EXPECT_FALSE(S().CatalogueDatabase);
  EXPECT_EQ(doc->SolidCount(), 0u);
}

TEST_F(DialogTest, BackThenAnotherTypeShowsItsPictureAndEverySizeOnce) {
  auto scripted = forms::ScriptedBackend::FromText(
      "dialog FrmChoice\nclick Image2\ndialog FrmMould\nclick CmdPrec\n"
      "dialog FrmChoice\nclick Image3\ndialog FrmMould\nclick CmdPrec\n"
      "dialog FrmChoice\nescape\n",
      "answers");
  std::vector<std::string> pictures;
  std::vector<std::vector<std::string>> lists;
  forms::SetBackend(std::make_shared<ObservingBackend>(scripted, [&](forms::Form& f) {
    if (f.Name() != "FrmMould") return;
    pictures.push_back(f.Control("Image1").Picture());
    lists.push_back(f.Control("List1").Items());
  }));
  std::int32_t menu = 1;
  EXPECT_EQ(plugin->KxExtMenuExec(menu), 1);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(std::filesystem::path(pictures[0]).filename(), "M2241S.bmp");
  EXPECT_EQ(std::filesystem::path(pictures[1]).filename(), "M2241L.bmp");
  EXPECT_EQ(std::filesystem::path(pictures[1]).parent_path(), folder / "icon");
  const std::vector<std::string> sizes{"196_196", "246_296", "296_296"};
  EXPECT_EQ(lists[0], sizes);
  EXPECT_EQ(lists[1], sizes);
  // Nothing was built, and the cancelled command took its preview away.
  EXPECT_EQ(doc->SolidCount(), 0u);
  EXPECT_EQ(plugin->CommandOutcome(), "cancelled");
}

// A preview left behind by a cancelled command would stand in the next build's stack.
TEST_F(DialogTest, TheBuildAfterACancelledPreviewHasOnlyItsOwnSolids) {
  RunCommand(
      "dialog FrmChoice\nclick Image1\ndialog FrmMould\nselect List1 \"246_296\"\n"
      "click CmdPrec\ndialog FrmChoice\nescape\n");
  EXPECT_EQ(plugin->CommandOutcome(), "cancelled");
  EXPECT_EQ(doc->SolidCount(), 0u);
  RunCommand(
      "dialog FrmChoice\nclick Image1\ndialog FrmMould\nselect List1 \"246_296\"\n"
      "click CmdOk\n");
  EXPECT_EQ(plugin->CommandOutcome(), "completed");
  // The fixture's components all give up, so the plates are the whole drawing.
  EXPECT_EQ(SolidsWithCode("K").size(), 8u);
  EXPECT_EQ(doc->SolidCount(), 8u);
}

// Back and forth many times: every chooser and size dialog is shown as before, but the displays
// never nest deeper than the chooser and the size dialog over it.
TEST_F(DialogTest, BackAndForthDoesNotNestTheDialogs) {
  std::string answers;
  constexpr int kRounds = 200;
  for (int i = 0; i < kRounds; ++i)
    answers += "dialog FrmChoice\nclick Image" + std::to_string(1 + i % 3) +
               "\ndialog FrmMould\nclick CmdPrec\n";
  answers += "dialog FrmChoice\nescape\n";
  auto scripted = forms::ScriptedBackend::FromText(answers, "answers");
  int depth = 0, deepest = 0, shown = 0;
  struct Nesting : ObservingBackend {
    using ObservingBackend::ObservingBackend;
    int* depth = nullptr;
    int* deepest = nullptr;
    void RunModal(forms::Form& form) override {
      *deepest = std::max(*deepest, ++*depth);
      ObservingBackend::RunModal(form);
      --*depth;
    }
  };
  auto nesting = std::make_shared<Nesting>(scripted, [&](forms::Form&) { ++shown; });
  nesting->depth = &depth;
  nesting->deepest = &deepest;
  forms::SetBackend(nesting);
  std::int32_t menu = 1;
  EXPECT_EQ(plugin->KxExtMenuExec(menu), 1);
  EXPECT_EQ(shown, 2 * kRounds + 1);
  EXPECT_LE(deepest, 2);
  EXPECT_EQ(plugin->CommandOutcome(), "cancelled");
  EXPECT_TRUE(SolidsWithCode("K").empty());
}

// A table of fewer than 31 sizes preselects its last one. All boxes at 0: the preview is centred
// on the origin with its lower face on the parting plane, at the thinnest thickness, with eight
// markers starting on the parting plane.
TEST_F(DialogTest, PreselectedPreviewIsCentredOnTheParting) {
  RunLookingWhenBack(
      "dialog FrmChoice\nclick Image1\ndialog FrmMould\nclick CmdPrec\n"
      "dialog FrmChoice\nescape\n",
      [&] {
        auto plate = PreviewPlate(296);
        ASSERT_TRUE(plate);
        EXPECT_EQ(BoxMm(*plate), (std::array<double, 6>{-148, -148, 0, 148, 148, 36}));
        ASSERT_EQ(doc->SolidCount(), 9u);
        for (const auto& e : doc->Solids()) {
          if (e == plate) continue;
          auto b = BoxMm(*e);
          EXPECT_DOUBLE_EQ(b[2], 0);
          EXPECT_DOUBLE_EQ(b[5], 36);
        }
      });
}

TEST_F(DialogTest, ABoxValueMovesTheNextPreview) {
  RunLookingWhenBack(
      "dialog FrmChoice\nclick Image1\ndialog FrmMould\nclick CmdOpt\n"
      "type Text1 \"100\"\nselect List1 \"246_296\"\nclick CmdPrec\n"
      "dialog FrmChoice\nescape\n",
      [&] {
        auto plate = PreviewPlate(246);
        ASSERT_TRUE(plate);
        EXPECT_EQ(BoxMm(*plate), (std::array<double, 6>{-23, -148, 0, 223, 148, 22}));
        EXPECT_FALSE(PreviewPlate(296));  // the first preview was replaced
      });
}

TEST_F(DialogTest, SameSizeTwiceRebuildsInPlace) {
  RunLookingWhenBack(
      "dialog FrmChoice\nclick Image1\ndialog FrmMould\nselect List1 \"246_296\"\n"
      "select List1 \"246_296\"\nclick CmdPrec\ndialog FrmChoice\nescape\n",
      [&] {
        EXPECT_EQ(doc->SolidCount(), 9u);
        auto plate = PreviewPlate(246);
        ASSERT_TRUE(plate);
        EXPECT_EQ(BoxMm(*plate), (std::array<double, 6>{-123, -148, 0, 123, 148, 22}));
      });
}

// After CmdOpt, Enter in the dialog no longer starts the build.
TEST_F(DialogTest, OptionsTakeTheDefaultFromOk) {
  auto scripted = forms::ScriptedBackend::FromText(
      "dialog FrmChoice\nclick Image1\ndialog FrmMould\nclick CmdOpt\nenter\nclick CmdPrec\n"
      "dialog FrmChoice\nescape\n",
      "answers");
  std::string defaultBefore;
  forms::SetBackend(std::make_shared<ObservingBackend>(scripted, [&](forms::Form& f) {
    if (f.Name() == "FrmMould" && defaultBefore.empty()) defaultBefore = f.DefaultButton();
  }));
  std::int32_t menu = 1;
  plugin->KxExtMenuExec(menu);
  EXPECT_EQ(defaultBefore, "CmdOk");
  EXPECT_TRUE(SolidsWithCode("K").empty());
  EXPECT_EQ(plugin->CommandOutcome(), "cancelled");
}

// A box that is not a number says so and keeps its value; the build then uses that value.
TEST_F(DialogTest, NotANumberIsReportedAndTheOldValueKept) {
  const std::string transcript = RunCommand(
      "dialog FrmChoice\nclick Image1\ndialog FrmMould\nclick CmdOpt\n"
      "type Text1 \"40\"\ntype Text1 \"abc\"\nselect List1 \"246_296\"\nclick CmdOk\n");
  EXPECT_NE(transcript.find("\"abc\": M980 40"), std::string::npos) << transcript;
  EXPECT_EQ(plugin->CommandOutcome(), "completed");
  auto plates = SolidsWithCode("K20");
  ASSERT_FALSE(plates.empty());
  EXPECT_DOUBLE_EQ(BoxMm(*plates[0])[0], 40 - 123);
}

// A number no mould can have is refused the same way: a centre beyond the model's extent, a
// negative distance of a half from the parting plane (the halves would overlap).
TEST_F(DialogTest, ANumberNoMouldCanHaveIsReportedAndTheOldValueKept) {
  struct Case {
    const char* box;
    const char* typed;
    const char* says;
  };
  const Case cases[] = {
      {"Text1", "1e20", "\"1e20\": M986 0 (-100000 .. 100000)"},
      {"Text2", "-1e308", "\"-1e308\": M986 0 (-100000 .. 100000)"},
      {"Text3", "-5", "\"-5\": M986 0 (0 .. 10000)"},
      {"Text4", "20000", "\"20000\": M986 0 (0 .. 10000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    const std::string transcript = RunCommand(
        std::string("dialog FrmChoice\nclick Image1\ndialog FrmMould\nclick CmdOpt\n") + "type " +
        c.box + " \"" + c.typed + "\"\nselect List1 \"246_296\"\nclick CmdOk\n");
    EXPECT_NE(transcript.find(c.says), std::string::npos) << transcript;
    EXPECT_EQ(plugin->CommandOutcome(), "completed");
    auto plates = SolidsWithCode("K20");
    ASSERT_FALSE(plates.empty());
    EXPECT_DOUBLE_EQ(BoxMm(*plates[0])[0], -123);
  }
}

}  // namespace
}  // namespace fendrel::testing

namespace fendrel::testing {
namespace {

TEST_F(PluginTest, OtherMenuNumbersSayBadChoiceAndReset) {
  for (std::int32_t menu : {0, 2}) {
    S().MouldType = 2;
    S().SelectedSize = "246_296";
    S().BaseDims[4] = 10;
    backend = forms::ScriptedBackend::FromText("", "answers");
    forms::SetBackend(backend);
    EXPECT_EQ(plugin->KxExtMenuExec(menu), 1);
    EXPECT_EQ(backend->TranscriptText(), "# message [] Bad menu choice!\nanswer ok\n");
    EXPECT_EQ(S().MouldType, 0);
    EXPECT_EQ(S().SelectedSize, "");
    EXPECT_EQ(S().BaseDims[4], 0);
    EXPECT_EQ(plugin->CommandOutcome().rfind("failed", 0), 0u);
  }
}

// A back end that cannot show the box (a batch run without answers, say) does not let the error
// out of the menu entry: the command fails and says why.
TEST_F(PluginTest, ABadMenuChoiceWhoseBoxCannotShowStillEndsInsideTheCommand) {
  struct NoBoxes : forms::Backend {
    void RunModal(forms::Form&) override {}
    int ShowMessageBox(const forms::MessageBoxRequest&) override {
      throw std::runtime_error("no message box here");
    }
    void Beep() override {}
  };
  forms::SetBackend(std::make_shared<NoBoxes>());
  std::int32_t menu = 2;
  EXPECT_EQ(plugin->KxExtMenuExec(menu), 1);
  EXPECT_EQ(plugin->CommandOutcome(), "failed: no message box here");
}

}  // namespace
}  // namespace fendrel::testing
