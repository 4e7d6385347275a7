// Drives Qt dialogs from a test while their modal displays run: each step waits until its window
// (a form's, by name, or "QMessageBox") is shown, active and ready, then acts on it from a posted
// call so that what it triggers may open nested modal displays. A step that waits too long fails
// the test and unwinds the displays through the given abort.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <deque>
#include <functional>

namespace forms_test {

inline QWidget* ShownWindow(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    if (name == "QMessageBox" ? qobject_cast<QMessageBox*>(w) != nullptr : w->objectName() == name)
      return w;
  }
  return nullptr;
}

class Driver {
 public:
  explicit Driver(std::function<void()> abort) : abort_(std::move(abort)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
    idle_.start();
  }

  void Then(const char* window, std::function<void(QWidget*)> act,
            std::function<bool()> ready = nullptr) {
    steps_.push_back(Step{window, std::move(act), std::move(ready)});
  }

  bool Done() const { return steps_.empty() && !busy_; }

 private:
  struct Step {
    QString window;
    std::function<void(QWidget*)> act;
    std::function<bool()> ready;
  };

  void Poll() {
    if (busy_) return;
    if (steps_.empty()) {
      if (idle_.elapsed() > 5000) {
        ADD_FAILURE() << "the display is still running after the last step";
        Abort();
      }
      return;
    }
    Step& step = steps_.front();
    QWidget* w = ShownWindow(step.window);
    bool ready = w != nullptr && (!step.ready || step.ready());
    if (ready && step.window != "QMessageBox" && !w->isActiveWindow()) {
      w->activateWindow();
      ready = false;
    }
    if (!ready) {
      if (idle_.elapsed() > 5000) {
        ADD_FAILURE() << "timed out waiting for " << step.window.toStdString();
        Abort();
      }
      return;
    }
    auto act = std::move(step.act);
    steps_.pop_front();
    busy_ = true;
    QMetaObject::invokeMethod(
        qApp,
        [this, act, w] {
          busy_ = false;
          idle_.restart();
          act(w);
        },
        Qt::QueuedConnection);
  }

  void Abort() {
    steps_.clear();
    idle_.restart();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible())
        box->done(0);
    abort_();
  }

  std::function<void()> abort_;
  std::deque<Step> steps_;
  QTimer timer_;
  QElapsedTimer idle_;
  bool busy_ = false;
};

}  // namespace forms_test
