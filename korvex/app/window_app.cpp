// Running the window (see window_app.h).
#include "korvex/app/window_app.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "korvex/app/event_wait.h"
#include "korvex/app/main_window.h"
#include "korvex/app/occt_view.h"
#include "korvex/app/scripted_window_backend.h"
#include "korvex/app/window_capture.h"
#include "korvex/cli/build_timings.h"
#include "korvex/host/document.h"
#include "platform/forms/qt/qt_backend.h"
#include "platform/forms/scripted/scripted_backend.h"

namespace korvex::app {
namespace {

void Settle(int ms) {
  WaitUntil([] { return false; }, ms);
}

// Waits until the view shows the drawing as it is now, so that a picture is not of an old state.
void WaitForView(MainWindow& window) {
  window.Refresh();
  OcctView* view = window.View();
  if (view == nullptr || !view->CanRender()) {
    Settle(100);
    return;
  }
  const std::uint64_t before = view->FramesDrawn();
  view->RedrawNow();
  WaitUntil([&] { return view->FramesDrawn() > before && window.isVisible(); }, 10000);
  Settle(150);  // the docks and the status line lay themselves out
}

class AutomatedRun {
 public:
  AutomatedRun(const WindowOptions& options, MainWindow& window)
      : options_(options), window_(window) {}

  void Error(const std::string& message) {
    std::fprintf(stderr, "korvex: %s\n", message.c_str());
    failed_ = true;
  }
  bool Failed() const { return failed_; }

  // When the drawing was asked to open; the clock of --timings for an opened drawing.
  void Opening() {
    opening_ = std::chrono::steady_clock::now();
    framesAtOpening_ = FramesDrawn();
  }

  // Until the window is on screen and its view has drawn its first frame (where a software
  // renderer compiles its shaders); as for a person, a command starts in a window on screen.
  void WaitForStart() {
    WaitUntil([&] { return window_.isVisible() && (FramesDrawn() > 0 || !CanRender()); }, 10000);
  }

  void Run() {
    if (options_.timings && !options_.open.empty()) ReportOpening();
    if (!options_.script.empty()) RunScript();
    if (!options_.save.empty() && !window_.SaveFile(options_.save)) failed_ = true;
    if (!options_.screenshot.empty()) Picture(options_.screenshot, false);
    if (!options_.dialogScreenshot.empty() && !dialogCaptured_)
      Error("no picture " + options_.dialogScreenshot.string() + ": the dialog " +
            options_.dialogForm + " was not shown " + std::to_string(options_.dialogOccurrence) +
            " time(s)");
  }

 private:
  void Picture(const std::filesystem::path& file, bool withDialogs) {
    WaitForView(window_);
    try {
      SavePng(CaptureWindow(window_, window_.View(), withDialogs), file);
      std::printf("korvex: picture %s\n", file.c_str());
    } catch (const std::exception& e) {
      Error(e.what());
    }
  }

  void RunScript() {
    std::shared_ptr<forms::ScriptedBackend> script;
    try {
      script = forms::ScriptedBackend::FromFile(options_.script.string());
    } catch (const std::exception& e) {
      Error(e.what());
      return;
    }
    auto backend = std::make_shared<ScriptedWindowBackend>(script);
    if (!options_.dialogScreenshot.empty())
      backend->CaptureDialog(options_.dialogForm, options_.dialogOccurrence, [this] {
        Settle(200);  // the dialog is mapped and painted
        Picture(options_.dialogScreenshot, true);
        dialogCaptured_ = true;
      });
    forms::SetBackend(backend);
    cli::BuildTimings timings;
    if (options_.timings) timings.Watch(window_.Session().Doc(), *script);
    const std::uint64_t framesBefore = FramesDrawn();
    MenuCommand command{options_.plugin, options_.menu, "command " + std::to_string(options_.menu)};
    for (const MenuCommand& listed : window_.PluginList().commands)
      if (listed.progId == command.progId && listed.menuId == command.menuId) command = listed;
    const PluginHost::Result result =
        options_.editRun > 0 ? window_.EditRun(static_cast<std::size_t>(options_.editRun - 1))
                             : window_.RunCommand(command);
    if (options_.timings) {
      timings.EndedNow();
      std::printf("timings: build %.0f ms, frames %llu\n", timings.BuildMs(),
                  static_cast<unsigned long long>(FramesDrawn() - framesBefore));
    }
    forms::InstallQtBackend();
    for (int line : script->UnusedLines())
      std::fprintf(stderr, "korvex: %s line %d was not used\n", options_.script.c_str(), line);
    if (!result.ran) {
      failed_ = true;
      return;
    }
    std::printf("%s: %s, %zu solids\n", options_.plugin.c_str(),
                result.outcome.empty() ? "done" : result.outcome.c_str(),
                window_.Session().Doc().SolidCount());
    if (!result.outcome.empty() && result.outcome != "completed") failed_ = true;
  }

  bool CanRender() {
    OcctView* view = window_.View();
    return view != nullptr && view->CanRender();
  }
  std::uint64_t FramesDrawn() {
    OcctView* view = window_.View();
    return view != nullptr && view->CanRender() ? view->FramesDrawn() : 0;
  }

  // The first frame that shows every solid of the opened drawing.
  void ReportOpening() {
    OcctView* view = window_.View();
    if (view == nullptr || !view->CanRender()) return;
    const int solids = static_cast<int>(window_.Session().Doc().SolidCount());
    WaitUntil(
        [&] {
          return view->FramesDrawn() > framesAtOpening_ && view->GetScene().ShownCount() == solids;
        },
        10000);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opening_)
            .count();
    std::printf("timings: open %.0f ms, %d solids\n", ms, solids);
  }

  const WindowOptions& options_;
  MainWindow& window_;
  std::chrono::steady_clock::time_point opening_;
  std::uint64_t framesAtOpening_ = 0;
  bool failed_ = false;
  bool dialogCaptured_ = false;
};

// SIGINT and SIGTERM end the event loop, so that the automation socket is removed and the
// windows close in order instead of the process dying in the middle of a frame. Made before the
// QApplication: the threads Qt starts inherit the blocked signals, so none of them takes one.
class QuitOnSignals {
 public:
  QuitOnSignals() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    sigprocmask(SIG_BLOCK, &signals_, nullptr);
    fd_ = ::signalfd(-1, &signals_, SFD_CLOEXEC | SFD_NONBLOCK);
  }
  // Once the QApplication exists.
  void Watch() {
    if (fd_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
      signalfd_siginfo info;
      while (::read(fd_, &info, sizeof info) == sizeof info) {
      }
      QCoreApplication::exit(0);
    });
  }
  // Before the QApplication goes.
  void Unwatch() { notifier_.reset(); }
  ~QuitOnSignals() {
    if (fd_ >= 0) ::close(fd_);
    sigprocmask(SIG_UNBLOCK, &signals_, nullptr);
  }

 private:
  sigset_t signals_;
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

int RunWindow(const WindowOptions& options) {
  static int argc = 1;
  static char name[] = "korvex";
  static char* argv[] = {name, nullptr};
  QuitOnSignals quitOnSignals;
  // The 3D view draws into an X11 window: on a Wayland desktop go through XWayland.
  const char* x11 = std::getenv("DISPLAY");
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && x11 != nullptr && *x11 != '\0')
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication app(argc, argv);
  quitOnSignals.Watch();
  QApplication::setApplicationName("Korvex");
  QApplication::setApplicationDisplayName("Korvex");
  forms::InstallQtBackend();

  int status = 0;
  {
    const bool automated = options.Automated();
    AutomatedRun* run = nullptr;
    WindowSetup setup;
    setup.interactive = !automated;
    setup.plugins = ReadPluginConfig(PluginConfigPath());
    // A command asked for on the command line runs even when the list does not name its plug-in.
    if (!options.script.empty()) {
      bool listed = false;
      for (const MenuCommand& c : setup.plugins.commands)
        listed = listed || c.progId == options.plugin;
      if (!listed) setup.plugins.commands.push_back({options.plugin, options.menu, options.plugin});
    }
    setup.onError = [&run](const std::string& message) {
      if (run != nullptr)
        run->Error(message);
      else
        std::fprintf(stderr, "korvex: %s\n", message.c_str());
    };
    MainWindow window(std::move(setup));
    AutomatedRun automatedRun(options, window);
    run = &automatedRun;
    window.resize(options.width, options.height);
    window.show();
    if (!automated && options.serve) window.StartAutomation(options.socket);
    QTimer::singleShot(0, &window, [&] {
      // The drawing opens in a window that is on screen with its view made: the window shows at
      // once, and the view's start (slow with a software renderer) is not part of the opening.
      automatedRun.WaitForStart();
      automatedRun.Opening();
      if (!options.open.empty() && !window.OpenFile(options.open) && automated) {
        QCoreApplication::exit(1);
        return;
      }
      window.LoadPlugins();
      if (automated || !options.script.empty()) automatedRun.Run();
      if (automated) QCoreApplication::exit(automatedRun.Failed() ? 1 : 0);
    });
    status = QApplication::exec();
  }
  forms::SetBackend(nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  quitOnSignals.Unwatch();
  return status;
}

}  // namespace korvex::app
