// The host window (see main_window.h).
#include "korvex/app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <chrono>
#include <exception>

#include "korvex/app/automation_link.h"
#include "korvex/app/exports.h"
#include "korvex/app/layer_panel.h"
#include "korvex/app/occt_view.h"
#include "korvex/app/solid_list.h"
#include "korvex/host/document.h"
#include "korvex/io/outputs.h"
#include "korvex/runs/edit_run.h"

namespace korvex::app {
namespace {

// Ties the drawing session, plug-ins, panels and 3D view together. Changes reach the window
// through the document's hooks and end in Refresh, which compares the document's revision with
// shownRevision_ and then syncs the scene, both panels, title and status line. While a command
// runs, commandRunning_ makes Refresh keep to the frame budget, lets cuts wait and blocks closing.
// Setting shownRevision_ to all ones forces the next Refresh through when something other than the
// drawing changed. The file operations turn exceptions into ReportError, which shows a box or
// calls onError.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}
std::filesystem::path PathOf(const QString& file) {
  return file.toStdString();
}

struct Counts {
  int solids = 0, components = 0;
};

// Standard components are the solids whose bill-of-materials code is a catalogue code of a
// component: those start with "Z" (plates: "K"). Not every component carries an insert record.
Counts CountSolids(const Document& doc) {
  Counts counts;
  for (const SolidPtr& solid : doc.Solids()) {
    ++counts.solids;
    const std::string* code = solid->Code();
    // A solid with no code or an empty one counts as a solid only; a code such as "Z40" counts as
    // both.
    if (code != nullptr && !code->empty() && code->front() == 'Z') ++counts.components;
  }
  return counts;
}

}  // namespace

// The order matters: Refresh uses layers_, solids_ and frameTimer_ without a null check, so they
// must exist before the hooks are set and before the first Refresh. Only view_ may stay null,
// which is why its uses are guarded.
MainWindow::MainWindow(WindowSetup setup) : setup_(std::move(setup)) {
  setWindowIcon(QIcon());
  if (setup_.withView) {
    view_ = new OcctView(this);
    setCentralWidget(view_);
    // solids_ is still null here; the lambda reads it through the window when the user picks, by
    // which time the constructor has set it.
    view_->onPicked = [this](int tag) {
      solids_->SelectTag(tag);
      if (view_->CanRender()) view_->GetScene().Select(tag);
    };
  } else {
    auto* placeholder = new QLabel(tr("(no 3D view)"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
  }

  layers_ = new LayerPanel(this);
  // Hiding a layer leaves the document's revision as it was, so Refresh would return early without
  // this reset.
  layers_->onVisibilityChanged = [this] {
    shownRevision_ = ~std::uint64_t{0};
    Refresh();
  };
  auto* layerDock = new QDockWidget(tr("Layers"), this);
  layerDock->setObjectName("layers");
  layerDock->setWidget(layers_);
  layerDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  addDockWidget(Qt::LeftDockWidgetArea, layerDock);

  solids_ = new SolidList(this);
  solids_->onSelected = [this](int tag) {
    if (view_ == nullptr || !view_->CanRender()) return;
    view_->GetScene().Select(tag);
    view_->RedrawNow();
  };
  auto* solidDock = new QDockWidget(tr("Solids"), this);
  solidDock->setObjectName("solids");
  solidDock->setWidget(solids_);
  solidDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  addDockWidget(Qt::BottomDockWidgetArea, solidDock);
  resizeDocks({layerDock}, {260}, Qt::Horizontal);
  resizeDocks({solidDock}, {220}, Qt::Vertical);

  statusCount_ = new QLabel(this);
  statusBar()->addPermanentWidget(statusCount_);

  // The scene and the hidden layers belong to the old drawing and are cleared before Refresh fills
  // them from the new one. The hooks sit on the Document object, so they are set again on the one
  // Doc() now returns. The fit comes last, when the new solids are in the scene.
  session_.onReplaced = [this] {
    plugins_.DrawingReplaced();
    history_.Reset(session_.Doc());
    layers_->Reset();
    if (view_ != nullptr && view_->CanRender()) view_->GetScene().Clear();
    HookDocument();
    shownRevision_ = ~std::uint64_t{0};
    Refresh();
    if (view_ != nullptr) view_->FitAll();
  };
  frameTimer_ = new QTimer(this);
  frameTimer_->setSingleShot(true);
  frameTimer_->callOnTimeout(this, [this] { Refresh(); });
  HookDocument();
  BuildMenus();
  Refresh();
  resize(1200, 860);
}

// The automation callbacks and the document hooks hold a pointer to this window. The link goes
// first, while the session its callbacks read still exists, and the hooks are cleared so that
// nothing calls into the window while its members are being destroyed.
MainWindow::~MainWindow() {
  automation_.reset();
  Document& doc = session_.Doc();
  doc.onChanged = nullptr;
  doc.onRedraw = nullptr;
  doc.onFitView = nullptr;
}

void MainWindow::HookDocument() {
  Document& doc = session_.Doc();
  // The refresh is only queued here, because a change may come in the middle of a series of edits.
  doc.onChanged = [this] {
    QueueRefresh();
    NoteOutsideChange();
  };
  // A running command redraws and then lets events run only now and then: show it at once when
  // a frame is due.
  doc.onRedraw = [this] { Refresh(); };
  // Fitted with the next frame, which a running command's frame budget may put off.
  doc.onFitView = [this] {
    // A fit request need not change the drawing, so the revision is invalidated too. If Refresh
    // puts the frame off, fitWanted_ stays set until a later one is drawn.
    fitWanted_ = true;
    shownRevision_ = ~std::uint64_t{0};
    Refresh();
  };
}

// Gathers changes: a hundred in one turn of the event loop lead to one Refresh. The flag is
// cleared before Refresh runs, so a change made during it can queue the next one.
void MainWindow::QueueRefresh() {
  if (refreshQueued_) return;
  refreshQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    refreshQueued_ = false;
    Refresh();
  });
}

// Either draws now or arms frameTimer_ and returns with shownRevision_ untouched, so that the
// timer's call finds the work still to do. Outside a command no budget applies and each new
// revision is drawn at once.
void MainWindow::Refresh() {
  const Document& doc = session_.Doc();
  if (doc.Revision() == shownRevision_) return;
  using Clock = FrameBudget::Clock;
  const Clock::time_point began = Clock::now();
  // Only frames of the 3D view are dear; without one the panels follow every change.
  const bool budgeted = commandRunning_ && view_ != nullptr && view_->CanRender();
  // While the last frame is still being drawn, look again every 10 ms. A timer already running is
  // left alone, since restarting it on each Redraw could push the frame back again and again.
  if (budgeted && view_->DrawingBehind()) {
    // The next frame waits for this one, whose cost decides when the next is due.
    if (!frameTimer_->isActive()) frameTimer_->start(std::chrono::milliseconds(10));
    return;
  }
  // The frame drawn behind has ended: its cost runs from the start of its Refresh to its real end,
  // not to now, and the budget needs it before Due is asked.
  if (behindBegan_) {
    frameBudget_.Drawn(*behindBegan_, view_->LastFrameEnded());
    behindBegan_.reset();
  }
  // The wait is rounded up to whole milliseconds: with 12.3 ms to go the timer gets 13, as 12
  // would wake it before the frame is due and only arm it again.
  if (budgeted && !frameBudget_.Due(began)) {
    // The command may next stop at a dialog: the timer then shows what it has built by then.
    if (!frameTimer_->isActive())
      frameTimer_->start(
          std::chrono::ceil<std::chrono::milliseconds>(frameBudget_.NextDue() - began));
    return;
  }
  // This call draws what the timer was waiting to show.
  frameTimer_->stop();
  // Noted before the drawing starts, so a nested Refresh at the same revision returns at once.
  shownRevision_ = doc.Revision();
  if (view_ != nullptr && view_->CanRender()) {
    Scene& scene = view_->GetScene();
    // Must be read before Sync, which adds the solids.
    const bool wasEmpty = scene.ShownCount() == 0;
    // During a command the cuts are left waiting; RunRecordedCommand finishes them, and the
    // Refresh after SetBusy(false) asks for them to be made.
    const Scene::Changes changes = scene.Sync(
        doc, layers_->HiddenLayers(), commandRunning_ ? Scene::Cuts::Wait : Scene::Cuts::Make);
    // The first solids of an empty view would otherwise lie wherever the camera happened to be;
    // while a command builds, the view grows with the mould.
    if (fitWanted_ || ((wasEmpty || (growing_ && changes.added > 0)) && scene.ShownCount() > 0))
      view_->FitAll();
    else if (changes.Total() > 0)
      view_->RedrawNow();
  } else if (view_ != nullptr && fitWanted_) {
    view_->FitAll();
  }
  // Cleared only once a frame has gone through; the early returns above keep the request.
  fitWanted_ = false;
  layers_->Refresh(doc);
  solids_->Refresh(doc);
  UpdateTitle();
  UpdateStatus();
  // A frame still being drawn has no known cost yet, so its start is kept for a later Refresh to
  // report. Otherwise the cost includes filling the panels.
  if (budgeted && view_->DrawingBehind())
    behindBegan_ = began;
  else if (budgeted)
    frameBudget_.Drawn(began, Clock::now());
  UpdateEditActions();
}

// A changed drawing saved as base.kxd shows as "base.kxd * - Korvex".
void MainWindow::UpdateTitle() {
  const auto& file = session_.File();
  const QString name = file.empty() ? tr("Untitled") : Q(file.filename().string());
  setWindowTitle(name + (session_.Modified() ? " *" : "") + " - Korvex");
}

// Walks the whole drawing on each call. While a command runs the text uses runningLabel_, so that
// must be set before the busy state is shown.
void MainWindow::UpdateStatus() {
  const Counts counts = CountSolids(session_.Doc());
  if (commandRunning_) {
    statusCount_->setText(tr("%1: %2 solids so far, %3 components placed")
                              .arg(Q(runningLabel_))
                              .arg(counts.solids)
                              .arg(counts.components));
  } else {
    statusCount_->setText(tr("%1 solids (%2 components) on %3 layers")
                              .arg(counts.solids)
                              .arg(counts.components)
                              .arg(session_.Doc().Layers().size()));
  }
}

// BuildEditing comes last because it places its menus by position among the ones made here. The
// toolbar shares the menus' QAction objects, so enabling or disabling an action shows in both
// places.
void MainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  QToolBar* tools = addToolBar(tr("Main"));
  tools->setObjectName("main");
  tools->setMovable(false);

  QAction* newAction = file->addAction(tr("&New"), this, [this] {
    if (ConfirmDiscard()) NewDrawing();
  });
  newAction->setShortcut(QKeySequence::New);
  QAction* openAction = file->addAction(tr("&Open..."), this, [this] { OpenDialog(); });
  openAction->setShortcut(QKeySequence::Open);
  QAction* saveAction = file->addAction(tr("&Save"), this, [this] { Save(); });
  saveAction->setShortcut(QKeySequence::Save);
  file->addAction(tr("Save &As..."), this, [this] { SaveAs(); })->setShortcut(QKeySequence::SaveAs);
  file->addSeparator();
  QMenu* exportMenu = file->addMenu(tr("&Export"));
  // Each action keeps a reference to its kind, so the elements of ExportKinds() must outlive the
  // menu.
  for (const ExportKind& kind : ExportKinds())
    exportMenu->addAction(tr(kind.label), this, [this, &kind] { ExportDialog(kind); });
  file->addSeparator();
  file->addAction(tr("&Quit"), this, [this] { close(); })->setShortcut(QKeySequence::Quit);
  tools->addAction(newAction);
  tools->addAction(openAction);
  tools->addAction(saveAction);
  tools->addSeparator();

  QMenu* viewMenu = menuBar()->addMenu(tr("&View"));
  QAction* fit = viewMenu->addAction(tr("&Fit all"), this, [this] {
    if (view_ != nullptr) view_->FitAll();
  });
  fit->setShortcut(Qt::Key_F);
  viewMenu->addSeparator();
  const struct {
    const char* label;
    V3d_TypeOfOrientation orientation;
    const char* key;
  } views[] = {{"&Isometric", V3d_XposYnegZpos, "0"},
               {"&Top", V3d_Zpos, "8"},
               {"&Bottom", V3d_Zneg, "2"},
               {"F&ront", V3d_Yneg, "1"},
               {"B&ack", V3d_Ypos, "3"},
               {"&Left", V3d_Xneg, "4"},
               {"Ri&ght", V3d_Xpos, "6"}};
  for (const auto& v : views) {
    // Copied out because the views table is gone by the time the action fires.
    const V3d_TypeOfOrientation orientation = v.orientation;
    QAction* action = viewMenu->addAction(tr(v.label), this, [this, orientation] {
      if (view_ != nullptr) view_->SetOrientation(orientation);
    });
    action->setShortcut(QKeySequence(QString::fromLatin1(v.key)));
  }
  // The Fit action also sits on the toolbar, so its handler checks view_ as well.
  viewMenu->setEnabled(view_ != nullptr);

  pluginMenu_ = menuBar()->addMenu(tr("&Plug-ins"));
  BuildPluginMenu();
  tools->addActions(pluginMenu_->actions());
  tools->addSeparator();
  tools->addAction(fit);
  BuildEditing(file);
}

// Makes one action per listed command, in list order; LoadPlugins relies on that order to match
// actions to commands. Called from the constructor, before LoadPlugins, so the entries wait there
// to be enabled. Each lambda holds its own copy of the command.
void MainWindow::BuildPluginMenu() {
  pluginMenu_->clear();
  for (const MenuCommand& command : setup_.plugins.commands) {
    QAction* action =
        pluginMenu_->addAction(Q(command.label), this, [this, command] { RunCommand(command); });
    action->setToolTip(Q(command.progId + ", command " + std::to_string(command.menuId)));
    action->setEnabled(plugins_.IsLoaded(command.progId));
  }
  if (setup_.plugins.commands.empty())
    pluginMenu_->addAction(tr("(no plug-ins listed)"))->setEnabled(false);
}

// Problems found in the plug-in list are reported before loading starts, then the errors of
// loading itself.
void MainWindow::LoadPlugins() {
  for (const std::string& problem : setup_.plugins.problems) ReportError(problem);
  plugins_.LoadAll(setup_.plugins);
  // Action i belongs to command i. With an empty list the menu holds only its disabled note, and
  // the loop does not run.
  const auto actions = pluginMenu_->actions();
  for (std::size_t i = 0; i < setup_.plugins.commands.size() && i < std::size_t(actions.size());
       ++i)
    actions[int(i)]->setEnabled(plugins_.IsLoaded(setup_.plugins.commands[i].progId));
  for (const std::string& error : plugins_.Errors())
    ReportError(
        error + "\n(the plug-in list is " + setup_.plugins.file.string() +
        (setup_.plugins.fromFile ? ")" : ", which does not exist: the built-in list was used)"));
  // Counts one error per plug-in that failed: 3 plug-ins with 1 error show "2 of 3".
  statusBar()->showMessage(tr("%1 of %2 plug-ins loaded")
                               .arg(plugins_.Plugins().size() - plugins_.Errors().size())
                               .arg(plugins_.Plugins().size()),
                           8000);
}

// Called in pairs around a command. The docked panels stay enabled, so whatever can be started
// from them, such as editing a run, must check commandRunning_ itself.
void MainWindow::SetBusy(bool busy) {
  commandRunning_ = busy;
  // The command goes on while its frames are drawn; its end is drawn at once.
  if (view_ != nullptr && view_->CanRender()) view_->SetDrawingBehind(busy);
  // The plug-in's dialogs are modal to the application; this keeps the menus still in between.
  menuBar()->setEnabled(!busy);
  for (QToolBar* bar : findChildren<QToolBar*>()) bar->setEnabled(!busy);
}

// Does not ask about unsaved changes; the menu action calls ConfirmDiscard first. The same holds
// for OpenFile.
void MainWindow::NewDrawing() {
  session_.New();
  statusBar()->showMessage(tr("New drawing"), 5000);
}

bool MainWindow::OpenFile(const std::filesystem::path& file) {
  try {
    session_.Open(file);
  } catch (const std::exception& e) {
    ReportError(e.what());
    return false;
  }
  recent_.Add(file);
  // These do not fail the opening: the drawing is in place and the result is still true.
  for (const std::string& problem : session_.Doc().LoadProblems()) ReportError(problem);
  statusBar()->showMessage(tr("Opened %1").arg(Q(file.string())), 5000);
  return true;
}

bool MainWindow::SaveFile(const std::filesystem::path& file) {
  try {
    session_.SaveAs(file);
  } catch (const std::exception& e) {
    ReportError(e.what());
    return false;
  }
  // The save may have changed both the file name and the modified mark. The recent list takes the
  // session's own path rather than the argument.
  UpdateTitle();
  recent_.Add(session_.File());
  statusBar()->showMessage(tr("Saved %1").arg(Q(session_.File().string())), 5000);
  return true;
}

bool MainWindow::Export(const ExportKind& kind, const std::filesystem::path& file) {
  const std::filesystem::path target = WithSuffix(file, kind);
  try {
    // Qt stacks override cursors, so each set needs one restore on either path. On failure it
    // comes before ReportError, or the message box would show the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    kind.write(session_.Doc(), target);
    QApplication::restoreOverrideCursor();
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    ReportError(e.what());
    return false;
  }
  statusBar()->showMessage(tr("Exported %1").arg(Q(target.string())), 5000);
  return true;
}

// The callbacks run on this window's session, and the destructor drops the link before that
// session goes. The save callback lets exceptions through to its caller instead of showing a box
// here, and leaves the recent files alone.
void MainWindow::StartAutomation(const std::filesystem::path& socketPath) {
  server::HostServices host;
  host.dump = [this] { return DumpJson(session_.Doc()); };
  host.save = [this](const std::string& path) {
    session_.SaveAs(path);
    UpdateTitle();
  };
  host.runs = [this] { return runs::RunsToJson(session_.Doc()); };
  host.editRun = [this](const server::Json& params) { return EditRunForClient(params); };
  try {
    automation_ = std::make_unique<AutomationLink>(std::move(host), socketPath, this);
    // Shows the link's own path, since socketPath may be empty.
    statusBar()->showMessage(
        tr("Serving the drawing at %1").arg(Q(automation_->SocketPath().string())), 8000);
  } catch (const std::exception& e) {
    statusBar()->showMessage(tr("Not serving the drawing to other programs: %1").arg(Q(e.what())),
                             15000);
  }
}

// When not interactive no box opens, as it would wait for an answer; without onError the message
// is dropped.
void MainWindow::ReportError(const std::string& message) {
  if (!setup_.interactive) {
    if (setup_.onError) setup_.onError(message);
    return;
  }
  QMessageBox::critical(this, tr("Korvex"), Q(message));
}

bool MainWindow::ConfirmDiscard() {
  if (!setup_.interactive || !session_.Modified()) return true;
  const auto answer = QMessageBox::question(
      this, tr("Korvex"), tr("The drawing has changes that are not saved. Save them?"),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  // Save returns false when its file dialog is cancelled or the write fails, and the drawing is
  // then kept.
  if (answer == QMessageBox::Save) return Save();
  return answer == QMessageBox::Discard;
}

bool MainWindow::Save() {
  if (session_.File().empty()) return SaveAs();
  return SaveFile(session_.File());
}

bool MainWindow::SaveAs() {
  const QString file = QFileDialog::getSaveFileName(this, tr("Save drawing"), QString(),
                                                    tr("Korvex drawing (*.kxd)"));
  if (file.isEmpty()) return false;
  std::filesystem::path path = PathOf(file);
  // "base" becomes "base.kxd"; a name that already has an extension is used as typed.
  if (!path.has_extension()) path += ".kxd";
  return SaveFile(path);
}

void MainWindow::OpenDialog() {
  // Asked before the file dialog, so declining here leaves everything as it was.
  if (!ConfirmDiscard()) return;
  const QString file = QFileDialog::getOpenFileName(this, tr("Open drawing"), QString(),
                                                    tr("Korvex drawing (*.kxd);;All files (*)"));
  if (!file.isEmpty()) OpenFile(PathOf(file));
}

void MainWindow::ExportDialog(const ExportKind& kind) {
  // The label's dots are cut from the title, so "X..." gives "Export X". The suffix is seen to
  // later, by WithSuffix in Export.
  const QString file = QFileDialog::getSaveFileName(
      this, tr("Export %1").arg(tr(kind.label)).remove("..."), QString(), tr(kind.filter));
  if (!file.isEmpty()) Export(kind, PathOf(file));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A running command is still on the call stack and uses the window when it returns, so closing
  // is refused without a question.
  if (commandRunning_ || !ConfirmDiscard()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace korvex::app
