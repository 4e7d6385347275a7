// The host window: the 3D view of the drawing in the middle, the layer panel and the list of
// solids beside it, the File / View / plug-in menus and a status line. The window delegates: the
// drawing and its file to DrawingSession, the view's contents to Scene, the plug-ins to
// PluginHost, pictures to window_capture, the automation server to AutomationLink.
//
// It follows the drawing through the document's hooks: a change is shown at the next turn of the
// event loop, a Redraw from a running command at once when a frame is due (FrameBudget) and
// otherwise as soon as one is (only the solids that changed are touched), so the mould appears
// plate by plate and component set by component set without the view setting the pace of the
// build. The command's end makes the waiting cuts side by side and draws the finished drawing.
#pragma once

#include <QMainWindow>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "korvex/app/drawing_session.h"
#include "korvex/app/frame_budget.h"
#include "korvex/app/plugin_config.h"
#include "korvex/app/plugin_host.h"
#include "korvex/app/recent_files.h"
#include "korvex/host/history.h"

class QLabel;
class QMenu;
class QTimer;

namespace korvex::app {

class AutomationLink;
class LayerPanel;
class OcctView;
class RunPanel;
class SolidList;
struct ExportKind;

struct WindowSetup {
  bool withView = true;  // false: no 3D view (tests under QT_QPA_PLATFORM=offscreen)
  // false: errors go to onError instead of message boxes, and nothing asks before a drawing with
  // changes is dropped (automation, tests, screenshots).
  bool interactive = true;
  PluginConfig plugins;
  std::function<void(const std::string& message)> onError;
};

class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(WindowSetup setup);
  ~MainWindow() override;

  DrawingSession& Session() { return session_; }
  // Null without a 3D view.
  OcctView* View() { return view_; }
  LayerPanel& Layers() { return *layers_; }
  SolidList& Solids() { return *solids_; }
  // The plug-in commands' menu; its actions run the commands.
  QMenu* PluginMenu() { return pluginMenu_; }
  PluginHost& Plugins() { return plugins_; }
  const PluginConfig& PluginList() const { return setup_.plugins; }

  // Creates and starts the listed plug-ins; failures are reported (one message each) and their
  // menu entries disabled.
  void LoadPlugins();
  // Runs one plug-in command on the drawing, with progress in the status line; errors reported.
  PluginHost::Result RunCommand(const MenuCommand& command);
  bool CommandRunning() const { return commandRunning_; }

  // --- recorded runs, undo (main_window_edit.cpp) -------------------------------------------
  // Runs the command with its run recorded in the drawing, as one undo step. `replacing`: the
  // index of the recorded run this one replaces — its dialogs open on that run's choices, its
  // solids give way to the new ones when the run completes; a run that does not complete leaves
  // the drawing as it was.
  PluginHost::Result RunRecordedCommand(const MenuCommand& command,
                                        std::optional<std::size_t> replacing);
  // Edit... of the recorded run `index`.
  PluginHost::Result EditRun(std::size_t index);
  // What to do when a command is started on a drawing that holds a run of it already.
  enum class SecondRun { Replace, Add, Cancel };
  // Asks the user (interactive) or adds (not interactive); tests set their own answer.
  std::function<SecondRun(const std::string& existing)> askSecondRun;
  History& UndoHistory() { return history_; }
  bool UndoStep();
  bool RedoStep();
  // Deletes the solids selected in the list, as one undo step.
  void DeleteSelected();
  RunPanel& Runs() { return *runs_; }
  // The label of a recorded run, as the run panel shows it.
  std::string RunLabel(std::size_t index) const;

  // File operations; each reports its own errors and returns whether it succeeded.
  void NewDrawing();
  bool OpenFile(const std::filesystem::path& file);
  bool SaveFile(const std::filesystem::path& file);
  bool Export(const ExportKind& kind, const std::filesystem::path& file);

  // Serves the drawing to other programs; a failure is only a note in the status line.
  void StartAutomation(const std::filesystem::path& socketPath = {});

  // Brings the view, the panels and the status line up to the drawing now.
  void Refresh();
  // The drawing's revision that the view shows.
  std::uint64_t ShownRevision() const { return shownRevision_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildPluginMenu();
  void HookDocument();
  void QueueRefresh();
  void UpdateTitle();
  void UpdateStatus();
  void ReportError(const std::string& message);
  // True when the drawing may be dropped (saved, discarded, or not interactive).
  bool ConfirmDiscard();
  bool Save();
  bool SaveAs();
  void OpenDialog();
  void ExportDialog(const ExportKind& kind);
  void SetBusy(bool busy);
  // The Edit and Help menus, the run panel and the recent files (main_window_edit.cpp).
  void BuildEditing(QMenu* fileMenu);
  void UpdateEditActions();
  void NoteOutsideChange();
  void WarnOverlaps(std::size_t run);
  void ShowAbout();
  // Korvex.EditRun from another program: one undo step; refused while a command runs.
  nlohmann::json EditRunForClient(const nlohmann::json& params);

  WindowSetup setup_;
  DrawingSession session_;
  PluginHost plugins_;
  OcctView* view_ = nullptr;
  LayerPanel* layers_ = nullptr;
  SolidList* solids_ = nullptr;
  QMenu* pluginMenu_ = nullptr;
  QLabel* statusCount_ = nullptr;
  std::unique_ptr<AutomationLink> automation_;
  History history_;
  RunPanel* runs_ = nullptr;
  RecentFiles recent_;
  QMenu* recentMenu_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  class QTimer* outsideChanges_ = nullptr;  // closes a step of other programs' changes
  std::string runningLabel_;
  bool commandRunning_ = false;
  bool refreshQueued_ = false;
  std::uint64_t shownRevision_ = ~std::uint64_t{0};
  FrameBudget frameBudget_;
  // When the Refresh of a frame still drawn behind began; its cost is known once it is drawn.
  std::optional<FrameBudget::Clock::time_point> behindBegan_;
  QTimer* frameTimer_ = nullptr;  // draws a frame put off by the budget once it is due
  bool growing_ = false;          // the view fits each new solid of the command into itself
  bool fitWanted_ = false;        // the drawing asked for the view to fit it
};

}  // namespace korvex::app
