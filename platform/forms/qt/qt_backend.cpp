// The Qt back end: modal displays as nested event loops over the forms' windows, message boxes,
// the beep, stay-on-top, and the application wrapper for programs that must not include Qt.
#include "platform/forms/qt/qt_backend.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "platform/forms/model/check.h"
#include "platform/forms/model/form.h"
#include "platform/forms/qt/form_window.h"
#include "platform/forms/qt/handler_errors.h"

namespace forms {
namespace {

using qt::FormWindow;
using qt::RethrowHandlerError;
using qt::RunningLoop;
using qt::WindowState;

WindowState* StateOf(Form& form) {
  return dynamic_cast<WindowState*>(form.backendState.get());
}

class QtBackend : public Backend {
 public:
  ~QtBackend() override {
    // Windows of forms that outlive this back end are cut off now, while Qt can still destroy them.
    for (auto& window : windows_) {
      if (!window) continue;
      window->Detach();
      window->HideQuietly();
      window->deleteLater();
    }
  }

  void RunModal(Form& form) override {
    WindowState* state = StateOf(form);
    if (state == nullptr) {
      form.backendState = std::make_unique<WindowState>();
      state = StateOf(form);
    }
    if (!state->window || state->window->Detached()) {
      state->window = new FormWindow(form);
      windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                    [](const QPointer<FormWindow>& w) { return w.isNull(); }),
                     windows_.end());
      windows_.push_back(state->window);
    }
    state->window->ShowModal();
    // The form's own Hide or Unload ends the loop (FormHidden); the state outlives this call,
    // because the model keeps what Unload took off a form until no display runs any more.
    QEventLoop loop;
    RunningLoop running(loop);
    while (form.Visible() && StateOf(form) == state) {
      state->loops.push_back(&loop);
      loop.exec(QEventLoop::DialogExec);
      RethrowHandlerError();
    }
  }

  void FormChanged(Form& form) override {
    if (WindowState* state = StateOf(form); state != nullptr && state->window)
      state->window->Sync();
  }

  void FormHidden(Form& form) override {
    WindowState* state = StateOf(form);
    if (state == nullptr) return;
    if (state->window) state->window->HideQuietly();
    for (auto& loop : state->loops)
      if (loop) loop->quit();
    state->loops.clear();
  }

  int ShowMessageBox(const MessageBoxRequest& request) override {
    QMessageBox box;
    box.setWindowTitle(request.title.empty() ? QGuiApplication::applicationDisplayName()
                                             : QString::fromStdString(request.title));
    box.setText(QString::fromStdString(request.text));
    // Above the dialogs, which stay on top themselves.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowModality(Qt::ApplicationModal);
    if (request.buttons == MessageButtons::YesNo) {
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(request.defaultIsSecond ? QMessageBox::No : QMessageBox::Yes);
    } else {
      box.setStandardButtons(QMessageBox::Ok);
      box.setDefaultButton(QMessageBox::Ok);
    }
    box.exec();
    if (request.buttons == MessageButtons::Ok) return kResultOk;
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr)  // closed without a button: the default answer
      return request.defaultIsSecond ? kResultNo : kResultYes;
    return box.standardButton(clicked) == QMessageBox::Yes ? kResultYes : kResultNo;
  }

  void Beep() override { QApplication::beep(); }

  void DoEvents() override {
    QCoreApplication::processEvents();
    RethrowHandlerError();
  }

  bool KeepOnTop(Form& form) override {
    WindowState* state = StateOf(form);
    if (state == nullptr || !state->window || !state->window->isVisible()) return false;
    state->window->StayOnTop();
    return true;
  }

 private:
  std::vector<QPointer<FormWindow>> windows_;
};

}  // namespace

std::shared_ptr<Backend> MakeQtBackend() {
  KXFORMS_CHECK(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr,
                "the Qt forms back end needs a QApplication");
  return std::make_shared<QtBackend>();
}

void InstallQtBackend() {
  SetBackend(MakeQtBackend());
}

int RunQtApplication(int& argc, char** argv, const std::function<int()>& body) {
  QApplication app(argc, argv);
  struct Installed {
    Installed() { InstallQtBackend(); }
    ~Installed() {
      SetBackend(nullptr);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  } installed;
  return body();
}

}  // namespace forms
