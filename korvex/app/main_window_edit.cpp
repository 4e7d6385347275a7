// The window's recorded runs, edits, undo and desktop habits: plug-in commands run as recorded
// runs (one undo step each), Edit... of a run with its dialogs opened on the recorded choices, the
// question before a second run of a command, the overlap warning after one added, undo and redo
// (other programs' changes become steps when they pause), Delete, the run panel, recent files and
// Help > About.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <set>
#include <stdexcept>

#include "korvex/app/about_box.h"
#include "korvex/app/main_window.h"
#include "korvex/app/occt_view.h"
#include "korvex/app/run_panel.h"
#include "korvex/app/solid_list.h"
#include "korvex/host/document.h"
#include "korvex/modeller/overlaps.h"
#include "korvex/runs/edit_run.h"
#include "korvex/runs/mould_answers.h"
#include "korvex/runs/recorded_run.h"
#include "platform/com/registry.h"
#include "platform/forms/model/backend_slot.h"
#include "platform/forms/scripted/recording_backend.h"

namespace korvex::app {
namespace {

// Puts each change to the drawing into an undo step of history_. Plug-in commands go through
// RunRecordedCommand, which opens a step, runs the plug-in with its dialogs recorded, then ends
// the step or abandons it. Deletions and edits asked for by other programs open steps of their
// own, while loose changes arriving through the document's hook are closed into one step by a
// timer. After a step the window refreshes its undo and redo labels and the run panel.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// How long other programs' changes may pause before they count as one step (a Parvane click
// sends its moves in one burst).
constexpr int kOutsideStepPauseMs = 400;

// A menu label as a name: "Mould base..." is "Mould base".
std::string PlainLabel(std::string label) {
  while (!label.empty() && (label.back() == '.' || label.back() == ' ')) label.pop_back();
  return label;
}

}  // namespace

// Called at the end of BuildMenus, when File, View and Plug-ins exist: the positions used below
// count on that order.
void MainWindow::BuildEditing(QMenu* fileMenu) {
  // The drawing as it stands now is the starting point for undo.
  history_.Reset(session_.Doc());
  outsideChanges_ = new QTimer(this);
  outsideChanges_->setSingleShot(true);
  outsideChanges_->setInterval(kOutsideStepPauseMs);
  connect(outsideChanges_, &QTimer::timeout, this, [this] {
    history_.Checkpoint(session_.Doc(), "changes by other programs");
    UpdateEditActions();
  });

  // File > Open Recent, after Open.
  recentMenu_ = new QMenu(tr("Open &Recent"), this);
  const auto fileActions = fileMenu->actions();
  // File starts with New, Open, Save at 0, 1, 2, so inserting before action 2 puts the menu right
  // after Open. A null position would append it.
  fileMenu->insertMenu(fileActions.size() > 2 ? fileActions[2] : nullptr, recentMenu_);
  // Filled anew each time it opens, so it follows the recent list without being told of changes.
  // Each action holds its own copy of the path.
  connect(recentMenu_, &QMenu::aboutToShow, this, [this] {
    recentMenu_->clear();
    for (const auto& file : recent_.List())
      recentMenu_->addAction(Q(file.string()), this, [this, file] {
        if (ConfirmDiscard()) OpenFile(file);
      });
    if (recentMenu_->isEmpty()) recentMenu_->addAction(tr("(none)"))->setEnabled(false);
  });

  // Edit, between File and View.
  auto* edit = new QMenu(tr("&Edit"), this);
  const auto menus = menuBar()->actions();
  // The bar holds File, View, Plug-ins at this point; inserting before index 1 puts Edit between
  // the first two.
  menuBar()->insertMenu(menus.size() > 1 ? menus[1] : nullptr, edit);
  undoAction_ = edit->addAction(tr("&Undo"), this, [this] { UndoStep(); });
  undoAction_->setShortcut(QKeySequence::Undo);
  redoAction_ = edit->addAction(tr("&Redo"), this, [this] { RedoStep(); });
  redoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  edit->addSeparator();
  QAction* remove = edit->addAction(tr("&Delete"), this, [this] { DeleteSelected(); });
  remove->setShortcut(QKeySequence::Delete);
  edit->addAction(tr("Edit &Run..."), this, [this] {
    // A negative index means that no run is selected.
    if (runs_->SelectedRun() >= 0) EditRun(static_cast<std::size_t>(runs_->SelectedRun()));
  });

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(tr("&About Korvex"), this, [this] { ShowAbout(); });

  runs_ = new RunPanel(this);
  runs_->onEdit = [this](std::size_t run) { EditRun(run); };
  // The index comes from the panel's rows, so it is checked against the current records; a run
  // without solids selects nothing.
  runs_->onSelected = [this](std::size_t run) {
    const auto& records = session_.Doc().Runs();
    if (run < records.size() && !records[run].tags.empty())
      solids_->SelectTag(records[run].tags.front());
  };
  auto* dock = new QDockWidget(tr("Runs"), this);
  dock->setObjectName("runs");
  dock->setWidget(runs_);
  dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  addDockWidget(Qt::LeftDockWidgetArea, dock);

  // The default answer, which callers may replace. Without a user it picks Add, the choice that
  // keeps the earlier run's solids. Closing the box by any other way than the first two buttons
  // counts as Cancel.
  askSecondRun = [this](const std::string& existing) {
    if (!setup_.interactive) return SecondRun::Add;
    QMessageBox box(QMessageBox::Question, tr("Korvex"),
                    tr("The drawing already holds %1.").arg(Q(existing)), QMessageBox::NoButton,
                    this);
    box.setInformativeText(tr("Replace it (the same as Edit...), or add another one?"));
    QPushButton* replace = box.addButton(tr("&Replace"), QMessageBox::AcceptRole);
    QPushButton* add = box.addButton(tr("&Add another"), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(replace);
    box.exec();
    return box.clickedButton() == replace ? SecondRun::Replace
           : box.clickedButton() == add   ? SecondRun::Add
                                          : SecondRun::Cancel;
  };
  UpdateEditActions();
}

// Refresh calls this too, and may do so before BuildEditing has made the actions, hence the null
// check.
void MainWindow::UpdateEditActions() {
  if (undoAction_ == nullptr) return;
  // A running timer means that other programs' changes have not become a step yet; Undo is offered
  // for them as well, though without a label.
  undoAction_->setEnabled(history_.CanUndo() || outsideChanges_->isActive());
  undoAction_->setText(history_.CanUndo() ? tr("&Undo %1").arg(Q(history_.UndoLabel()))
                                          : tr("&Undo"));
  redoAction_->setEnabled(history_.CanRedo());
  redoAction_->setText(history_.CanRedo() ? tr("&Redo %1").arg(Q(history_.RedoLabel()))
                                          : tr("&Redo"));
  if (runs_ != nullptr)
    runs_->Refresh(session_.Doc(), [this](std::size_t i) { return RunLabel(i); });
}

// Each call restarts the timer: changes at 0, 150 and 300 ms make one step at 700 ms. Changes made
// by a running command or inside an open step belong to that step and must not start it.
void MainWindow::NoteOutsideChange() {
  if (outsideChanges_ != nullptr && !commandRunning_ && !history_.InStep())
    outsideChanges_->start();
}

// Takes the label from the plug-in list, or falls back to the form "Some.Id command 3" for a run
// whose command is not listed. What the transcript tells of the choices is added behind. An index
// out of range throws, since at() is used.
std::string MainWindow::RunLabel(std::size_t index) const {
  const RunRecord& run = session_.Doc().Runs().at(index);
  std::string label = run.plugin + " command " + std::to_string(run.menu);
  for (const MenuCommand& c : setup_.plugins.commands)
    if (c.progId == run.plugin && c.menuId == run.menu) label = c.label;
  label = PlainLabel(label);
  const std::string chosen = runs::DescribeMouldRun(run.transcript);
  return chosen.empty() ? label : label + " " + chosen;
}

// Opens an undo step, marks the window busy, runs the plug-in through RunRecorded, and then ends
// or abandons the step. Nothing between Begin and the End or Abandon below may return early, or
// the step would stay open. Refusals therefore come first, before anything is touched.
PluginHost::Result MainWindow::RunRecordedCommand(const MenuCommand& command,
                                                  std::optional<std::size_t> replacing) {
  if (commandRunning_) return {false, "", "A plug-in command is running already."};
  Document& doc = session_.Doc();
  if (replacing && *replacing >= doc.Runs().size())
    return {false, "", "The drawing has no run " + std::to_string(*replacing + 1) + "."};
  // A copy, because the record it comes from may be replaced during the run.
  const std::string earlier = replacing ? doc.Runs()[*replacing].transcript : "";
  // Kept so that it can be installed again after the run; the recorder wraps it and also gets the
  // earlier choices to open the dialogs on.
  const std::shared_ptr<forms::Backend> screen = forms::detail::InstalledBackend();
  // Without a back end no dialog can show; a command that needs none still runs and is recorded.
  auto recorder = screen ? std::make_shared<forms::RecordingBackend>(screen, earlier) : nullptr;

  // Built while the replaced run is still in the drawing, as RunLabel reads its record.
  const std::string label = replacing ? "Edit " + RunLabel(*replacing) : PlainLabel(command.label);
  // Read before the step starts; needed below to tell whether an abandoned run leaves a drawing
  // equal to its file.
  const bool wasModified = session_.Modified();
  history_.Begin(doc, label);
  runningLabel_ = command.label;
  SetBusy(true);
  // Frame costs left from an earlier command must not delay the first frame of this one.
  frameBudget_.Restart();
  behindBegan_.reset();
  growing_ = true;
  UpdateStatus();
  PluginHost::Result result;
  runs::RunRequest request;
  request.plugin = command.progId;
  request.menu = command.menuId;
  request.replacing = replacing;
  // Captures this function's locals by reference, which works because RunRecorded calls it before
  // they go out of scope.
  request.invoke = [&] {
    result = plugins_.Run(command.progId, command.menuId);
    // A plug-in that did not run is passed on as an exception, so that the run counts as failed;
    // result keeps the error for the report below.
    if (!result.ran) throw std::runtime_error(result.error);
    // The view let the cuts wait while the command ran; a cut that fails fails the command. The
    // view readies each cut solid for the final frame on the cutting threads.
    if (view_ != nullptr && view_->CanRender())
      doc.FinishPendingWork(
          [&scene = view_->SceneToPrepare()](const SolidEntity& solid) { scene.Prepare(solid); });
    else
      doc.FinishPendingWork();
    return result.outcome;
  };
  request.transcript = [&] { return recorder ? recorder->TranscriptText() : std::string(); };
  // Only the command's own dialogs are to be recorded, so the recorder is in place just for this
  // call.
  if (recorder) forms::SetBackend(recorder);
  const runs::RunResult run = runs::RunRecorded(doc, request);
  if (recorder) forms::SetBackend(screen);
  if (run.completed) {
    history_.End(doc);
  } else {
    // Puts the drawing back as it was at Begin. If it had no unsaved changes then, it has none
    // now, and the modified mark must go as well.
    history_.Abandon(doc);
    if (!wasModified) session_.BackAsSaved();
  }
  // Must come before Refresh: with the busy state off, the budget no longer applies and the cuts
  // are made instead of left waiting. growing_ stays on until after this frame, so that the view
  // also fits the last solids added.
  SetBusy(false);
  shownRevision_ = ~std::uint64_t{0};
  Refresh();
  growing_ = false;
  UpdateEditActions();

  // The plug-in itself may succeed and the run still fail afterwards, for instance when a waiting
  // cut throws; that error then becomes the result.
  if (result.ran && !run.error.empty()) result = {false, result.outcome, run.error};
  if (!result.ran) {
    ReportError(result.error);
    return result;
  }
  const std::size_t solids = doc.SolidCount();
  statusBar()->showMessage(
      tr("%1: %2; %3 solids%4")
          .arg(Q(command.label))
          .arg(result.outcome.empty() ? tr("done") : Q(result.outcome))
          .arg(solids)
          .arg(run.completed ? QString() : tr(", the drawing is as it was before")),
      15000);
  // The run stands; this only tells the user which recorded choices were not used again.
  if (recorder && !recorder->NotApplied().empty()) {
    std::string skipped =
        "Recorded choices that no longer fit the catalogue were left to the "
        "plug-in's proposal:";
    for (const std::string& why : recorder->NotApplied()) skipped += "\n" + why;
    ReportError(skipped);
  }
  // Only a run added beside others is checked; a replacement or the first run in the drawing is
  // not.
  if (run.completed && !replacing && doc.Runs().size() > 1) WarnOverlaps(run.run);
  return result;
}

PluginHost::Result MainWindow::RunCommand(const MenuCommand& command) {
  if (commandRunning_) return {false, "", "A plug-in command is running already."};
  std::optional<std::size_t> replacing;
  const auto& records = session_.Doc().Runs();
  // Goes from the newest run to the oldest, so with several runs of the command the latest is the
  // one offered for replacement. For 3 records i is 2, 1, 0; for none the body never runs.
  for (std::size_t i = records.size(); i-- > 0;) {
    if (records[i].plugin != command.progId || records[i].menu != command.menuId) continue;
    switch (askSecondRun(RunLabel(i))) {
      case SecondRun::Replace:
        replacing = i;
        break;
      case SecondRun::Add:
        break;
      case SecondRun::Cancel:
        // The error is left empty and nothing is reported, as the user chose this.
        return {false, "cancelled", ""};
    }
    // The user is asked once, about the first match; older runs of the same command are not looked
    // at.
    break;
  }
  return RunRecordedCommand(command, replacing);
}

PluginHost::Result MainWindow::EditRun(std::size_t index) {
  const auto& records = session_.Doc().Runs();
  if (index >= records.size()) return {false, "", "The drawing has no such run."};
  // The strings are copied, since the run may replace the record they come from. RunLabel is the
  // fallback for a plug-in that is no longer listed.
  MenuCommand command{records[index].plugin, records[index].menu, RunLabel(index)};
  for (const MenuCommand& c : setup_.plugins.commands)
    if (c.progId == command.progId && c.menuId == command.menuId) command.label = c.label;
  return RunRecordedCommand(command, index);
}

// Must run after the step has ended, because answering Yes undoes the latest step, which has to be
// the run just added.
void MainWindow::WarnOverlaps(std::size_t run) {
  Document& doc = session_.Doc();
  const std::vector<int>& mine = doc.Runs().at(run).tags;
  const std::set<int> added(mine.begin(), mine.end());
  std::set<int> hit;
  for (const Overlap& o : FindOverlaps(doc)) {
    if (o.screwThread) continue;
    const bool first = added.count(o.first->tag) != 0, second = added.count(o.second->tag) != 0;
    // Only pairs of one new and one earlier solid count, and the earlier one is noted. As hit is a
    // set, new solids 11 and 12 both overlapping solid 4 give 1, not 2.
    if (first != second) hit.insert(first ? o.second->tag : o.first->tag);
  }
  if (hit.empty()) return;
  const QString text = tr("The new %1 overlaps %2 solids that were in the drawing before.")
                           .arg(Q(RunLabel(run)))
                           .arg(hit.size());
  if (!setup_.interactive) {
    statusBar()->showMessage(text, 15000);
    return;
  }
  // No is the default, so pressing Enter keeps the new run.
  if (QMessageBox::question(this, tr("Korvex"), text + "\n" + tr("Undo it?"),
                            QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) == QMessageBox::Yes)
    UndoStep();
}

bool MainWindow::UndoStep() {
  if (commandRunning_ || !history_.Undo(session_.Doc())) return false;
  // The step just undone is now the next to redo, so RedoLabel names it; RedoStep reads UndoLabel
  // for the same reason.
  statusBar()->showMessage(tr("Undone: %1").arg(Q(history_.RedoLabel())), 5000);
  Refresh();
  UpdateEditActions();
  return true;
}

bool MainWindow::RedoStep() {
  // Refused while a command runs, as its step is still open.
  if (commandRunning_ || !history_.Redo(session_.Doc())) return false;
  statusBar()->showMessage(tr("Done again: %1").arg(Q(history_.UndoLabel())), 5000);
  Refresh();
  UpdateEditActions();
  return true;
}

void MainWindow::DeleteSelected() {
  if (commandRunning_) return;
  Document& doc = session_.Doc();
  // Taken as a list of tags before anything is removed; a tag that no longer has a solid is passed
  // over below.
  const std::vector<int> tags = solids_->SelectedTags();
  if (tags.empty()) return;
  // Tag 17 alone gives "Delete solid 17", three tags give "Delete 3 solids".
  history_.Begin(doc, tags.size() == 1 ? "Delete solid " + std::to_string(tags[0])
                                       : "Delete " + std::to_string(tags.size()) + " solids");
  doc.BeginGeometry();
  for (int tag : tags)
    if (SolidPtr solid = doc.FindSolid(tag)) doc.RemoveSolid(*solid);
  doc.EndGeometry();
  history_.End(doc);
  Refresh();
  UpdateEditActions();
}

// Failures are thrown to the caller instead of shown in the window, since the request came from
// another program.
nlohmann::json MainWindow::EditRunForClient(const nlohmann::json& params) {
  if (commandRunning_) throw std::runtime_error("a plug-in command is running in the window");
  Document& doc = session_.Doc();
  history_.Begin(doc, "Edit by another program");
  try {
    nlohmann::json result =
        runs::EditRunFromJson(doc, params, [this](const std::string& progId) -> cad::ObjectPtr {
          // The edit uses the plug-in object already loaded here. An entry can be listed without
          // an object, so both cases are checked.
          const auto it = plugins_.Plugins().find(progId);
          if (it == plugins_.Plugins().end() || !it->second.object)
            throw std::runtime_error("the plug-in \"" + progId + "\" is not loaded in the window");
          return it->second.object;
        });
    history_.End(doc);
    UpdateEditActions();
    return result;
  } catch (...) {
    // Any exception must close the step, or later changes would count as part of it; the drawing
    // goes back to its state at Begin and the error travels on.
    history_.Abandon(doc);
    throw;
  }
}

void MainWindow::ShowAbout() {
  std::vector<LoadedPlugin> plugins;
  for (const auto& [progId, loaded] : plugins_.Plugins())
    plugins.push_back({progId, com::registry::Find(progId)});
  QMessageBox::about(this, tr("About Korvex"), AboutText(plugins));
}

}  // namespace korvex::app
