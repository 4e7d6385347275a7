// The window of one form on screen: a fixed-frame dialog with one widget per control, kept in step
// with the model (Sync) and turning the user's clicks, picks, typing, focus changes, Enter, Esc and
// the title bar's close button into the model's events.
#pragma once

#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/model/form.h"
#include "platform/forms/model/user_actions.h"

class QWidget;

namespace forms::qt {

class FormWindow;

// What the Qt back end keeps on a form: its window and the event loops of its modal displays.
struct WindowState : Form::BackendState {
  QPointer<FormWindow> window;
  std::vector<QPointer<QEventLoop>> loops;
  ~WindowState() override;
};

class FormWindow : public QDialog {
 public:
  explicit FormWindow(Form& form);
  ~FormWindow() override;

  // Brings title, geometry and every control's widget up to the model's state.
  void Sync();
  // Shows the window application-modal, raised and active.
  void ShowModal();
  // Sets the stay-on-top flag without re-creating (and so hiding) a window that is on screen.
  void StayOnTop();
  // Cuts the window off its form: from now on it raises no event into the model.
  void Detach();
  bool Detached() const { return form_ == nullptr; }
  // Hides the window without reporting the focus change as LostFocus.
  void HideQuietly();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  struct Item {
    Control* control = nullptr;
    QWidget* widget = nullptr;
    std::string picture;  // the picture loaded into the widget
  };

  void CreateWidgets();
  // A pick in a list or combo box by the user: reaches the model from a queued call (the handler
  // may refill the very list whose signal is being emitted).
  void Picked(Control* control, int index);
  // Text typed into a text box or a combo box's edit field: the model's text follows at once.
  void Typed(Control* control, const QString& text);
  void SyncGeometry();
  void SyncControl(Item& item);
  QRect PixelRect(int left, int top, int width, int height) const;
  int PixelsX(int twips) const;
  int PixelsY(int twips) const;
  bool HandleKey(QKeyEvent* event);
  // True while the form is shown in this window (not hidden, unloaded or shown in a newer one).
  bool Current() const;
  // Raises an event of the model, only while Current().
  void Dispatch(const std::function<void(Form&)>& action);
  // The same for an event of one control, dropped if the control is no longer on the form, or is
  // hidden or disabled.
  void DispatchControl(Control* control, const std::function<void(Control&)>& action);
  // Runs the action after the current Qt event is done, if the window still exists.
  void Post(const std::function<void(FormWindow&)>& action);
  void Close();
  // Tells the user action observer what the user is about to do.
  void Report(UserAction::Kind kind, Control* control = nullptr, int index = -1);
  QMargins FrameMargins() const;
  Control* ControlOf(QObject* widget) const;

  Form* form_;
  std::map<std::string, Item> items_;
  std::map<QObject*, Control*> byWidget_;
  bool syncing_ = false;
  Control* edited_ = nullptr;     // the box typed into and not left since
  std::optional<QPoint> placed_;  // the model's position last applied
};

}  // namespace forms::qt
