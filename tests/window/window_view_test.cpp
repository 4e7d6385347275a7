// The window with its 3D view (needs an X display; skipped without one): the scene touches only
// the solids that changed, moved copies of one part share a mesh yet each shows where its solid
// stands, solids readied while their cuts are made are shown as they are now, hidden layers leave
// the view, a picture of the window shows the view's contents rather than the black that a plain
// widget grab gives, and the plug-in's command runs through its real Qt dialogs over the window
// while the view follows the build, also when its size dialog is closed from the title bar; frames
// drawn behind the caller reach the screen.
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt.hxx>

#include <atomic>

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <cstdlib>
#include <memory>

#include "korvex/app/layer_panel.h"
#include "korvex/app/main_window.h"
#include "korvex/app/occt_view.h"
#include "korvex/app/scene.h"
#include "korvex/app/scripted_window_backend.h"
#include "korvex/app/window_capture.h"
#include "korvex/host/document.h"
#include "korvex/host/recipe.h"
#include "platform/forms/qt/qt_backend.h"
#include "platform/forms/scripted/scripted_backend.h"
#include "tests/korvex/host_fixture.h"
#include "tests/window/window_support.h"

namespace korvex::app {
namespace {

using namespace testing;

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

#define SKIP_WITHOUT_DISPLAY() \
  if (!HaveDisplay()) GTEST_SKIP() << "no X display (DISPLAY is unset): the 3D view cannot run"

TopoDS_Shape Box(double x, double size) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x, 0, 0), size, size, size).Shape();
}

// A non-interactive window on screen with this build's plug-in registered, its errors collected;
// small, since under software rendering in CI every redraw of a build costs.
struct WindowWithPlugin {
  explicit WindowWithPlugin(const std::string& folderName) : folder(folderName) {
    RegisterPlugin(folder.Path() / "config");
    WindowSetup setup;
    setup.interactive = false;
    setup.plugins = DefaultPluginConfig();
    setup.onError = [this](const std::string& message) { errors.push_back(message); };
    window = std::make_unique<MainWindow>(std::move(setup));
    window->resize(640, 480);
    window->show();
  }
  TempFolder folder;
  std::vector<std::string> errors;
  std::unique_ptr<MainWindow> window;
};

// A non-interactive window on screen with no plug-ins.
struct WindowWithoutPlugins {
  explicit WindowWithoutPlugins(const std::string& folderName) : folder(folderName) {
    ::setenv("XDG_CONFIG_HOME", (folder.Path() / "config").c_str(), 1);
    WindowSetup setup;
    setup.interactive = false;
    setup.plugins.commands.clear();
    window = std::make_unique<MainWindow>(std::move(setup));
    window->resize(800, 600);
    window->show();
  }
  TempFolder folder;
  std::unique_ptr<MainWindow> window;
};

TEST(WindowScene, SyncTouchesOnlyWhatChanged) {
  SKIP_WITHOUT_DISPLAY();
  OcctView view;
  ASSERT_TRUE(view.CanRender()) << view.CannotRenderReason();
  Scene& scene = view.GetScene();
  auto doc = Document::Create();
  const std::int16_t second = doc->AddLayer("SECOND");
  std::set<std::int16_t> hidden;

  SolidPtr a, b, c;
  struct Step {
    const char* what;
    std::function<void()> change;
    Scene::Changes expected;
    int shown;
  } steps[] = {
      {"three new solids",
       [&] {
         a = doc->AddSolid(Box(0, 0.1), 0, 4);
         b = doc->AddSolid(Box(0.2, 0.1), 0, 9);
         c = doc->AddSolid(Box(0.4, 0.1), second, 2);
       },
       {3, 0, 0, 0, 0},
       3},
      {"nothing changed", [] {}, {}, 3},
      {"a colour", [&] { doc->SetStyle(*a, 0, 12); }, {0, 1, 0, 0, 0}, 3},
      {"a shape", [&] { doc->SetShape(*b, Box(0.2, 0.05)); }, {0, 1, 0, 0, 0}, 3},
      {"a record only",
       [&] {
         AttributeData record;
         record.className = "MOULD";
         doc->AddRecord(*b, record);
       },
       {},
       3},
      {"layer hidden", [&] { hidden.insert(second); }, {0, 0, 0, 0, 1}, 2},
      {"hidden solid reshaped", [&] { doc->SetShape(*c, Box(0.4, 0.05)); }, {0, 1, 0, 0, 0}, 2},
      {"layer shown", [&] { hidden.clear(); }, {0, 0, 0, 1, 0}, 3},
      {"a solid removed", [&] { doc->RemoveSolid(*a); }, {0, 0, 1, 0, 0}, 2},
  };
  for (const Step& step : steps) {
    step.change();
    const Scene::Changes got = scene.Sync(*doc, hidden);
    EXPECT_EQ(got.added, step.expected.added) << step.what;
    EXPECT_EQ(got.replaced, step.expected.replaced) << step.what;
    EXPECT_EQ(got.removed, step.expected.removed) << step.what;
    EXPECT_EQ(got.shown, step.expected.shown) << step.what;
    EXPECT_EQ(got.hidden, step.expected.hidden) << step.what;
    EXPECT_EQ(scene.ShownCount(), step.shown) << step.what;
  }
}

// Solids drawn through the host classes (so that they have the modeller's frames), shown in a
// view of their own.
class WindowSharedMesh : public test::HostTest {
 protected:
  std::shared_ptr<cad::Solid> Coded(std::shared_ptr<cad::Solid> s, const char* code) {
    AttachCode(*s, code);
    return s;
  }
  std::shared_ptr<cad::Solid> CopyOf(cad::Solid& s) {
    modeller->Copy(s);
    EXPECT_EQ(modeller->Status(), 0);
    return modeller->LastSolid();
  }
  static std::vector<TopoDS_Face> Faces(const TopoDS_Shape& shape) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, TopAbs_FACE, map);
    std::vector<TopoDS_Face> faces;
    for (int i = 1; i <= map.Extent(); ++i) faces.push_back(TopoDS::Face(map(i)));
    return faces;
  }
  // The mesh of the first face the view shows of a solid.
  const Poly_Triangulation* FirstMesh(const Scene& scene, const cad::Solid& s) const {
    const Handle(AIS_Shape) ais = scene.Presentation(s.Tag());
    if (ais.IsNull()) return nullptr;
    TopLoc_Location location;
    return BRep_Tool::Triangulation(Faces(ais->Shape()).front(), location).get();
  }
  // The view shows the solid as it is now, meshed, where it stands: every face of its finished
  // shape, and the mesh's box (its nodes, placed) that of the solid within the mesh's deflection.
  void ExpectShownWhereItStands(const Scene& scene, const cad::Solid& s) const {
    SCOPED_TRACE("solid " + std::to_string(s.Tag()));
    const Handle(AIS_Shape) ais = scene.Presentation(s.Tag());
    ASSERT_FALSE(ais.IsNull());
    const std::vector<TopoDS_Face> faces = Faces(ais->Shape());
    EXPECT_EQ(faces.size(), Faces(Entity(s)->shape).size());
    for (const TopoDS_Face& face : faces) {
      TopLoc_Location location;
      ASSERT_FALSE(BRep_Tool::Triangulation(face, location).IsNull());
    }
    Bnd_Box meshBox;
    BRepBndLib::Add(ais->Shape(), meshBox, true);
    std::array<double, 6> got;
    meshBox.Get(got[0], got[1], got[2], got[3], got[4], got[5]);
    for (double& v : got) v *= 1000;
    test::ExpectBox(got, BoxMm(s), 0.2);
  }
};

TEST_F(WindowSharedMesh, MovedCopiesShareOneMeshYetEachShowsWhereItsSolidStands) {
  SKIP_WITHOUT_DISPLAY();
  OcctView view;
  ASSERT_TRUE(view.CanRender()) << view.CannotRenderReason();
  Scene& scene = view.GetScene();

  auto pin = Coded(Cylinder(8, 160, 0, 0, 0), "Z41/ 16 x 160");
  auto moved = Coded(CopyOf(*pin), "Z41/ 16 x 160");
  modeller->Translate(*Solids(moved), *Vector(1, 0, 0), 0.12);
  auto tilted = Coded(CopyOf(*pin), "Z41/ 16 x 160");
  modeller->Rotate(*Solids(tilted), *Vector(1, 0, 0), *Point(50, 80, 0), 30);
  auto shorter = Coded(Cylinder(8, 120, -60, 0, 0), "Z41/ 16 x 160");
  auto plate = Coded(Box(200, 150, 30, 0, 0, -50), "K10/ 200 150/ 30");
  auto twin = Coded(Box(200, 150, 30, 0, 0, 200), "K10/ 200 150/ 30");
  scene.Sync(*doc, {});

  const std::vector<std::shared_ptr<cad::Solid>> all{pin, moved, tilted, shorter, plate, twin};
  for (const auto& s : all) ExpectShownWhereItStands(scene, *s);
  EXPECT_EQ(FirstMesh(scene, *moved), FirstMesh(scene, *pin));
  EXPECT_EQ(FirstMesh(scene, *tilted), FirstMesh(scene, *pin));
  EXPECT_NE(FirstMesh(scene, *shorter), FirstMesh(scene, *pin)) << "another length";
  EXPECT_EQ(FirstMesh(scene, *twin), FirstMesh(scene, *plate));

  // A cut while the view waits shows the twin without its hole; made, the twin gets a mesh of its
  // own and the plate keeps the one they shared.
  modeller->Subtract(*twin, *Solids(Cylinder(10, 100, 40, 30, 150)));
  ASSERT_EQ(modeller->Status(), 0);
  const Poly_Triangulation* shared = FirstMesh(scene, *plate);
  scene.Sync(*doc, {}, Scene::Cuts::Make);
  for (const auto& s : all) ExpectShownWhereItStands(scene, *s);
  EXPECT_NE(FirstMesh(scene, *twin), FirstMesh(scene, *plate)) << "the cut twin shows the old mesh";
  EXPECT_EQ(FirstMesh(scene, *plate), shared);

  // Moving one copy moves what the view shows of it, and of it only.
  modeller->Translate(*Solids(moved), *Vector(0, 1, 0), 0.05);
  scene.Sync(*doc, {});
  for (const auto& s : all) ExpectShownWhereItStands(scene, *s);
  EXPECT_EQ(FirstMesh(scene, *moved), FirstMesh(scene, *pin));
}

// Solids readied while their cuts are made side by side are shown cut, each in a meshed copy of
// its own; one cut again before the view caught up is shown as it is now, not as it was readied.
TEST_F(WindowSharedMesh, SolidsReadiedWhileTheirCutsAreMadeAreShownAsTheyAreNow) {
  SKIP_WITHOUT_DISPLAY();
  OcctView view;
  ASSERT_TRUE(view.CanRender()) << view.CannotRenderReason();
  Scene& scene = view.GetScene();
  auto plate = Coded(Box(200, 150, 30, 0, 0, -50), "K10/ 200 150/ 30");
  auto uncoded = Box(200, 150, 30, 0, 0, 100);
  auto recut = Coded(Box(300, 150, 30, 0, 0, 250), "K10/ 300 150/ 30");
  scene.Sync(*doc, {}, Scene::Cuts::Wait);
  const std::vector<std::shared_ptr<cad::Solid>> all{plate, uncoded, recut};
  for (const auto& s : all) {
    modeller->Subtract(*s, *Solids(Cylinder(10, 400, 40, 30, -100)));
    ASSERT_EQ(modeller->Status(), 0);
  }
  std::atomic<int> readied = 0;
  doc->FinishPendingWork([&](const SolidEntity& solid) {
    scene.Prepare(solid);
    ++readied;
  });
  EXPECT_EQ(readied, 3);
  modeller->Subtract(*recut, *Solids(Cylinder(10, 400, 120, 30, -100)));
  ASSERT_EQ(modeller->Status(), 0);
  scene.Sync(*doc, {});
  for (const auto& s : all) {
    ExpectShownWhereItStands(scene, *s);
    EXPECT_FALSE(scene.Presentation(s->Tag())->Shape().IsSame(Entity(*s)->shape))
        << "solid " << s->Tag() << ": the view meshes a copy, never the drawing's faces";
  }
}

// What the view's rectangle holds in a picture of the whole window: the share of pixels of a red
// hue and of black pixels.
struct ViewPixels {
  double red = 0, black = 0;
};

bool IsRed(const QColor& c) {
  return c.red() > c.green() + 60 && c.red() > c.blue() + 60;
}

ViewPixels ViewArea(MainWindow& window) {
  const QImage picture = CaptureWindow(window, window.View(), false);
  OcctView* view = window.View();
  // The picture starts at its title bar when nothing frames the window.
  const bool unframed = window.frameGeometry() == window.geometry();
  const QPoint offset(unframed ? 1 : 0, unframed ? 24 : 0);
  const QRect area(offset + view->mapTo(&window, QPoint(0, 0)), view->size());
  const qreal ratio = picture.devicePixelRatio();
  ViewPixels share;
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); y += 4)
    for (int x = area.left(); x <= area.right(); x += 4) {
      const QColor c = picture.pixelColor(QPoint(int(x * ratio), int(y * ratio)));
      share.red += IsRed(c) ? 1 : 0;
      share.black += c.lightness() < 20 ? 1 : 0;
      ++count;
    }
  share.red /= count;
  share.black /= count;
  return share;
}

TEST(WindowPicture, PictureShowsTheViewAndHiddenLayersLeaveIt) {
  SKIP_WITHOUT_DISPLAY();
  WindowWithoutPlugins onScreen("korvex-window-view-test");
  MainWindow& window = *onScreen.window;
  ASSERT_TRUE(WaitUntil([&] { return window.View()->FramesDrawn() > 0; }));

  Document& doc = window.Session().Doc();
  const std::int16_t layer = doc.AddLayer("RED");
  doc.AddSolid(Box(0, 0.2), layer, 4);  // colour 4: red
  doc.Redraw();
  ASSERT_EQ(window.ShownRevision(), doc.Revision());

  const ViewPixels shown = ViewArea(window);
  EXPECT_GT(shown.red, 0.1) << "the red box fills a good part of the fitted view";
  EXPECT_LT(shown.black, 0.05) << "the view's own rendering, not a black widget grab";

  QTreeWidgetItem* row = window.Layers().findItems("RED", Qt::MatchExactly).value(0);
  ASSERT_NE(row, nullptr);
  row->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(window.View()->GetScene().ShownCount(), 0);
  const ViewPixels hidden = ViewArea(window);
  EXPECT_LT(hidden.red, 0.01) << "only the axis triad's red X is left";
  EXPECT_LT(hidden.black, 0.05);
}

// The share of red pixels in what the X server holds of the view's own window: the frame that
// reached the screen, where a picture of the window (Render) would draw the view afresh.
double RedOnScreen(OcctView& view) {
  const QImage screen = view.screen()->grabWindow(view.winId()).toImage();
  int red = 0, count = 0;
  for (int y = 0; y < screen.height(); y += 4)
    for (int x = 0; x < screen.width(); x += 4) {
      red += IsRed(screen.pixelColor(x, y)) ? 1 : 0;
      ++count;
    }
  return count > 0 ? static_cast<double>(red) / count : 0;
}

// A frame drawn behind the caller reaches the screen, and the next use of the view waits for it:
// a solid removed after it (its buffers freed on the GUI thread) leaves the next frame too. The
// view is a small window of its own in the screen's corner, where the windows and dialogs of the
// tests that share the X server do not cover it (what the screen shows is what the test reads).
TEST(WindowPicture, FramesDrawnBehindReachTheScreenAndTheViewWaitsForThem) {
  SKIP_WITHOUT_DISPLAY();
  OcctView view;
  ASSERT_TRUE(view.CanRender()) << view.CannotRenderReason();
  view.resize(320, 240);
  const QRect screen = view.screen()->geometry();
  view.move(screen.right() - 320, screen.bottom() - 240);
  view.show();
  view.raise();
  ASSERT_TRUE(WaitUntil([&] { return view.FramesDrawn() > 0; }));
  const double redBefore = RedOnScreen(view);  // the axis triad's red X
  Document doc;
  const SolidPtr box = doc.AddSolid(Box(0, 0.2), 0, 4);  // colour 4: red

  view.SetDrawingBehind(true);
  const std::uint64_t before = view.FramesDrawn();
  view.GetScene().Sync(doc, {});
  view.FitAll();
  view.GetScene();  // waits for the frame
  EXPECT_FALSE(view.DrawingBehind());
  EXPECT_EQ(view.FramesDrawn(), before + 1);
  EXPECT_GT(RedOnScreen(view), redBefore + 0.1);

  doc.RemoveSolid(*box);
  view.GetScene().Sync(doc, {});
  view.RedrawNow();
  view.SetDrawingBehind(false);  // waits too
  EXPECT_EQ(view.FramesDrawn(), before + 2);
  EXPECT_LT(RedOnScreen(view), redBefore + 0.01);
  view.RedrawNow();
  EXPECT_EQ(view.FramesDrawn(), before + 3) << "drawn at once again";
}

// A build asks for a redraw after every piece; the view draws only some of them, fits the mould as
// it grows, and ends on one frame of the finished solids, every waiting cut made.
TEST(WindowBuild, TheViewFollowsTheBuildInFewFramesAndEndsOnTheFinishedSolids) {
  SKIP_WITHOUT_DISPLAY();
  WindowWithPlugin shown("korvex-window-build-test");
  MainWindow& window = *shown.window;
  std::vector<std::string>& errors = shown.errors;
  ASSERT_TRUE(WaitUntil([&] { return window.View()->FramesDrawn() > 0; }));
  window.LoadPlugins();
  ASSERT_TRUE(errors.empty()) << errors.front();

  Document& doc = window.Session().Doc();
  int redrawsAsked = 0;
  std::vector<int> shownAtRedraw;
  doc.onRedraw = [&, chained = std::move(doc.onRedraw)] {
    ++redrawsAsked;
    chained();
    shownAtRedraw.push_back(window.View()->GetScene().ShownCount());
  };
  forms::SetBackend(std::make_shared<ScriptedWindowBackend>(
      forms::ScriptedBackend::FromText(kBuildAnswers, "answers")));
  const std::uint64_t framesBefore = window.View()->FramesDrawn();
  const PluginHost::Result result = window.RunCommand(DefaultPluginConfig().commands.front());
  forms::SetBackend(nullptr);
  ASSERT_TRUE(result.ran) << result.error;
  const std::uint64_t frames = window.View()->FramesDrawn() - framesBefore;

  EXPECT_GT(redrawsAsked, 20);
  EXPECT_GE(frames, 2u) << "the mould was shown growing";
  EXPECT_LT(frames, static_cast<std::uint64_t>(redrawsAsked) / 2) << "redraws were coalesced";
  ASSERT_FALSE(shownAtRedraw.empty());
  EXPECT_LT(shownAtRedraw.front(), shownAtRedraw.back());
  const Scene& scene = window.View()->GetScene();
  EXPECT_EQ(scene.ShownCount(), static_cast<int>(doc.SolidCount()));
  int withHoles = 0;
  for (const SolidPtr& solid : doc.Solids()) {
    ASSERT_NE(scene.ShownShape(solid->tag), nullptr) << "solid " << solid->tag;
    EXPECT_TRUE(solid->shape.Waiting().empty()) << "solid " << solid->tag;
    EXPECT_TRUE(scene.ShownShape(solid->tag)->IsEqual(solid->shape.Get()))
        << "solid " << solid->tag << " is shown as it was before its last cuts";
    TopTools_IndexedMapOfShape shownFaces, solidFaces;
    TopExp::MapShapes(scene.Presentation(solid->tag)->Shape(), TopAbs_FACE, shownFaces);
    TopExp::MapShapes(solid->shape.Get(), TopAbs_FACE, solidFaces);
    EXPECT_EQ(shownFaces.Extent(), solidFaces.Extent())
        << "solid " << solid->tag << " is drawn as it was before its last cuts";
    withHoles += solid->recipe != nullptr && solid->recipe->kind == Recipe::Kind::Cut ? 1 : 0;
  }
  EXPECT_GT(withHoles, 0);
  EXPECT_EQ(window.ShownRevision(), doc.Revision());
}

TEST(WindowDialogs, TheMouldCommandRunsThroughQtDialogsOverTheWindow) {
  SKIP_WITHOUT_DISPLAY();
  WindowWithPlugin shown("korvex-window-dialogs-test");
  MainWindow& window = *shown.window;
  std::vector<std::string>& errors = shown.errors;
  ASSERT_TRUE(WaitUntil([&] { return window.View()->FramesDrawn() > 0; }));
  window.LoadPlugins();
  ASSERT_TRUE(errors.empty()) << errors.front();
  forms::InstallQtBackend();

  const Document& doc = window.Session().Doc();
  std::vector<int> shownAtPlate;
  // Acts on the dialogs as they come, like a person: once a dialog has been up for a moment. The
  // plate dialog comes once per plate; its next display is the one after the drawing changed.
  // Clicks go straight to the widgets: without a window manager a dialog is not always activated.
  bool typeChosen = false, sizeChosen = false;
  std::uint64_t revision = 0;
  // Every shipped caption of the size and plate dialogs is read in full.
  std::vector<std::string> cutLabels;
  const auto checkLabels = [&cutLabels](QWidget* dialog) {
    for (const QLabel* label : dialog->findChildren<QLabel*>())
      if (!label->text().isEmpty() &&
          label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
        cutLabels.push_back(dialog->objectName().toStdString() + "." +
                            label->objectName().toStdString() + " \"" +
                            label->text().toStdString() + "\"");
  };
  QElapsedTimer up, idle;
  idle.start();
  QTimer driver;
  driver.setInterval(20);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto shown = [](const char* name) -> QWidget* {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName() == name) return top;
      return nullptr;
    };
    QWidget* w = nullptr;
    std::function<void()> act;
    if (!typeChosen && (w = shown("FrmChoice")) != nullptr) {
      act = [&, w] {
        typeChosen = true;
        QTest::mouseClick(w->findChild<QWidget*>("Image1"), Qt::LeftButton);
      };
    } else if (!sizeChosen && (w = shown("FrmMould")) != nullptr) {
      act = [&, w] {
        sizeChosen = true;
        checkLabels(w);
        auto* list = w->findChild<QListWidget*>("List1");
        const auto items = list->findItems("296_346", Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        list->setCurrentItem(items.front());
        QTest::mouseClick(w->findChild<QPushButton*>("CmdOk"), Qt::LeftButton);
      };
    } else if ((w = shown("FrmSpess")) != nullptr && doc.Revision() != revision) {
      act = [&, w] {
        checkLabels(w);
        shownAtPlate.push_back(window.View()->GetScene().ShownCount());
        revision = doc.Revision();
        QTest::mouseClick(w->findChild<QPushButton*>("CmdOk"), Qt::LeftButton);
      };
    }
    if (!act) {
      up.invalidate();
      if (idle.elapsed() > 20000) {
        ADD_FAILURE() << "no dialog to answer for 20 s";
        QApplication::exit(1);
      }
      return;
    }
    if (!up.isValid()) up.start();
    if (up.elapsed() < 150) return;
    up.invalidate();
    idle.restart();
    // From a posted call: the click may open the next modal display.
    QMetaObject::invokeMethod(qApp, act, Qt::QueuedConnection);
  });
  driver.start();

  window.PluginMenu()->actions().front()->trigger();
  driver.stop();
  forms::SetBackend(nullptr);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(cutLabels, std::vector<std::string>{});
  ASSERT_EQ(shownAtPlate.size(), 7u);
  EXPECT_LT(shownAtPlate.front(), shownAtPlate.back()) << "the view followed the plates";
  EXPECT_GT(doc.SolidCount(), 20u);
  EXPECT_EQ(window.View()->GetScene().ShownCount(), static_cast<int>(doc.SolidCount()));
  EXPECT_EQ(window.ShownRevision(), doc.Revision());
}

// The size dialog closed from its title bar ends the command with nothing left in the drawing, and
// the next command's size dialog is loaded afresh: every size once and the new type's picture.
TEST(WindowDialogs, TheSizeDialogClosedFromItsTitleBarComesBackFresh) {
  SKIP_WITHOUT_DISPLAY();
  WindowWithPlugin shown("korvex-window-close-test");
  MainWindow& window = *shown.window;
  std::vector<std::string>& errors = shown.errors;
  ASSERT_TRUE(WaitUntil([&] { return window.View()->FramesDrawn() > 0; }));
  window.LoadPlugins();
  ASSERT_TRUE(errors.empty()) << errors.front();
  forms::InstallQtBackend();

  // Per command: the type picked in the chooser; in the size dialog, its entries and picture are
  // noted and the dialog is closed from its title bar.
  const char* image = "Image1";
  std::vector<int> entries;
  std::vector<QImage> pictures;
  bool picked = false;
  QTimer driver;
  driver.setInterval(50);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible()) continue;
      if (!picked && top->objectName() == "FrmChoice") {
        picked = true;
        QMetaObject::invokeMethod(
            qApp,
            [top, image] { QTest::mouseClick(top->findChild<QWidget*>(image), Qt::LeftButton); },
            Qt::QueuedConnection);
        return;
      }
      if (picked && top->objectName() == "FrmMould") {
        picked = false;
        entries.push_back(top->findChild<QListWidget*>("List1")->count());
        pictures.push_back(top->findChild<QLabel*>("Image1")->pixmap().toImage().convertToFormat(
            QImage::Format_RGB32));
        QMetaObject::invokeMethod(
            qApp, [top] { top->close(); }, Qt::QueuedConnection);
        return;
      }
    }
  });
  driver.start();
  QTimer::singleShot(60000, [] { QApplication::exit(1); });  // never hang
  window.PluginMenu()->actions().front()->trigger();
  EXPECT_EQ(window.Session().Doc().SolidCount(), 0u);
  image = "Image2";
  window.PluginMenu()->actions().front()->trigger();
  driver.stop();
  forms::SetBackend(nullptr);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(window.Session().Doc().SolidCount(), 0u);
  ASSERT_EQ(entries, (std::vector<int>{38, 38}));
  const fs::path icons = fs::path(FENDREL_LIBRARY).parent_path() / "icon";
  EXPECT_EQ(pictures[0], QImage(QString::fromStdString((icons / "M12241.bmp").string()))
                             .convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(pictures[1], QImage(QString::fromStdString((icons / "M2241S.bmp").string()))
                             .convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace korvex::app

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Without a display Qt would abort; the tests then skip.
  if (!korvex::app::HaveDisplay()) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
