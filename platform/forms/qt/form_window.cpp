// One form's dialog window (see form_window.h). User actions reach the model at once, in the
// order the user made them; a handler may open a nested modal display or unload the form, which
// is safe because windows are destroyed later (deleteLater) and the model keeps unloaded controls
// alive until no event runs. Picks in a list are the exception: they reach the model from a
// queued call, because the handler may refill the very list whose signal is being emitted.
#include "platform/forms/qt/form_window.h"

#include "platform/forms/qt/handler_errors.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <cmath>
#include <optional>

namespace forms::qt {
namespace {

constexpr double kTwipsPerInch = 1440.0;

QString ToQt(const std::string& text) {
  return QString::fromStdString(text);
}

QStringList ToQt(const std::vector<std::string>& items) {
  QStringList list;
  for (const auto& item : items) list << ToQt(item);
  return list;
}

// True when a list widget's entries (count and text of each) are those of the model: a list is
// refilled only when they differ, which keeps its scroll position and current row.
template <class TextAt>
bool Shows(int count, TextAt textAt, const QStringList& items) {
  if (count != items.size()) return false;
  for (int i = 0; i < count; ++i)
    if (textAt(i) != items[i]) return false;
  return true;
}

bool IsUserFocusChange(Qt::FocusReason reason) {
  return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
         reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason ||
         reason == Qt::OtherFocusReason;
}

// Measured frames of earlier windows: a window that is not on screen yet has none of its own.
QMargins& KnownFrame() {
  static QMargins margins;
  return margins;
}

class SyncGuard {
 public:
  explicit SyncGuard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~SyncGuard() { flag_ = old_; }

 private:
  bool& flag_;
  bool old_;
};

}  // namespace

WindowState::~WindowState() {
  if (!window) return;
  window->Detach();
  // Without an application the widgets cannot be destroyed any more; they end with the process.
  if (QCoreApplication::instance() == nullptr) return;
  window->HideQuietly();
  window->deleteLater();
}

FormWindow::FormWindow(Form& form)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      form_(&form) {
  setObjectName(ToQt(form.Name()));
  setSizeGripEnabled(false);
  CreateWidgets();
}

FormWindow::~FormWindow() {
  form_ = nullptr;
}

void FormWindow::Detach() {
  form_ = nullptr;
}

void FormWindow::HideQuietly() {
  SyncGuard guard(syncing_);
  hide();
}

void FormWindow::CreateWidgets() {
  for (const auto& owned : form_->Controls()) {
    Control* control = owned.get();
    QWidget* widget = nullptr;
    switch (control->Kind()) {
      case ControlKind::Picture: {
        auto* label = new QLabel(this);
        label->setScaledContents(true);
        widget = label;
        break;
      }
      case ControlKind::ListBox: {
        auto* list = new QListWidget(this);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        connect(list, &QListWidget::currentRowChanged, this,
                [this, control](int row) { Picked(control, row); });
        widget = list;
        break;
      }
      case ControlKind::ComboBox: {
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        connect(combo, &QComboBox::activated, this,
                [this, control](int index) { Picked(control, index); });
        connect(combo, &QComboBox::editTextChanged, this,
                [this, control](const QString& text) { Typed(control, text); });
        widget = combo;
        break;
      }
      case ControlKind::TextBox: {
        auto* edit = new QLineEdit(this);
        connect(edit, &QLineEdit::textEdited, this,
                [this, control](const QString& text) { Typed(control, text); });
        widget = edit;
        break;
      }
      case ControlKind::Label: {
        auto* label = new QLabel(this);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        break;
      }
      case ControlKind::CommandButton: {
        auto* button = new QPushButton(this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, control] {
          if (syncing_) return;
          DispatchControl(control, [this](Control& c) {
            Report(UserAction::Kind::Click, &c);
            c.Click();
          });
        });
        widget = button;
        break;
      }
    }
    widget->setObjectName(ToQt(control->Name()));
    widget->installEventFilter(this);
    byWidget_[widget] = control;
    items_[control->Name()] = Item{control, widget, ""};
  }
}

void FormWindow::Picked(Control* control, int index) {
  if (syncing_ || index < 0) return;
  Post([control, index](FormWindow& w) {
    w.DispatchControl(control, [&w, index](Control& c) {
      if (index >= c.ListCount()) return;
      w.Report(UserAction::Kind::Select, &c, index);
      c.SetListIndex(index);
    });
  });
}

void FormWindow::Typed(Control* control, const QString& text) {
  if (syncing_ || form_ == nullptr || form_->FindControl(control->Name()) != control) return;
  SyncGuard guard(syncing_);
  control->SetText(text.toStdString());
  edited_ = control;
}

void FormWindow::Report(UserAction::Kind kind, Control* control, int index) {
  // Text typed and not yet left (Enter pressed in the box) counts as typed before this action.
  if (edited_ != nullptr && edited_ != control && form_ != nullptr &&
      form_->FindControl(edited_->Name()) == edited_)
    ReportUserAction(MakeUserAction(UserAction::Kind::Type, form_, edited_, -1, edited_->Text()));
  if (kind != UserAction::Kind::Select) edited_ = nullptr;
  ReportUserAction(
      MakeUserAction(kind, form_, control, index,
                     kind == UserAction::Kind::Type ? control->Text() : std::string()));
}

int FormWindow::PixelsX(int twips) const {
  return static_cast<int>(std::lround(twips * screen()->logicalDotsPerInchX() / kTwipsPerInch));
}

int FormWindow::PixelsY(int twips) const {
  return static_cast<int>(std::lround(twips * screen()->logicalDotsPerInchY() / kTwipsPerInch));
}

QRect FormWindow::PixelRect(int left, int top, int width, int height) const {
  return QRect(PixelsX(left), PixelsY(top), PixelsX(width), PixelsY(height));
}

QMargins FormWindow::FrameMargins() const {
  // On screen the window system's frame counts, also when there is none (no window manager).
  if (isVisible() && windowHandle() != nullptr) {
    QMargins margins = windowHandle()->frameMargins();
    if (!margins.isNull()) KnownFrame() = margins;
    return margins;
  }
  if (!KnownFrame().isNull() || QGuiApplication::platformName() == "offscreen") return KnownFrame();
  int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  return QMargins(border, border + title, border, border);
}

void FormWindow::Sync() {
  if (form_ == nullptr) return;
  SyncGuard guard(syncing_);
  setWindowTitle(ToQt(form_->Caption()));
  SyncGeometry();
  for (auto& [name, item] : items_) SyncControl(item);
}

void FormWindow::SyncGeometry() {
  QSize client;
  if (form_->Width() > 0 && form_->Height() > 0) {
    client = QSize(PixelsX(form_->Width()), PixelsY(form_->Height()));
    if (!form_->SizeIsClient()) {
      QMargins frame = FrameMargins();
      client -= QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    }
  } else {
    // No size given: room for every control, with a margin.
    QRect used;
    for (const auto& [name, item] : items_)
      used |= PixelRect(item.control->Left(), item.control->Top(), item.control->Width(),
                        item.control->Height());
    client = QSize(used.right() + PixelsX(200), used.bottom() + PixelsY(200));
  }
  client = client.expandedTo(QSize(1, 1));
  if (size() != client || minimumSize() != client || maximumSize() != client) setFixedSize(client);
  // The model's position is applied when it changes; where the user has dragged the window since,
  // it stays there, also when shown again.
  if (form_->PositionIsSet()) {
    QPoint place(PixelsX(form_->Left()), PixelsY(form_->Top()));
    if (!placed_ || *placed_ != place) {
      move(place);
      placed_ = place;
    }
  }
}

void FormWindow::SyncControl(Item& item) {
  const Control& c = *item.control;
  QWidget* w = item.widget;
  QSignalBlocker block(w);
  QRect rect = PixelRect(c.Left(), c.Top(), c.Width(), c.Height());
  if (w->geometry() != rect) w->setGeometry(rect);
  if (w->isVisibleTo(this) != c.Visible()) w->setVisible(c.Visible());
  if (w->isEnabled() != c.Enabled()) w->setEnabled(c.Enabled());
  switch (c.Kind()) {
    case ControlKind::Picture:
      if (item.picture != c.Picture()) {
        auto* label = static_cast<QLabel*>(w);
        item.picture = c.Picture();
        if (item.picture.empty())
          label->clear();
        else
          label->setPixmap(QPixmap(ToQt(item.picture)));
      }
      break;
    case ControlKind::ListBox: {
      auto* list = static_cast<QListWidget*>(w);
      const QStringList items = ToQt(c.Items());
      if (!Shows(
              list->count(), [list](int i) { return list->item(i)->text(); }, items)) {
        list->clear();
        list->addItems(items);
      }
      if (list->currentRow() != c.ListIndex()) {
        list->setCurrentRow(c.ListIndex());
        if (c.ListIndex() < 0) list->clearSelection();
      }
      if (c.ListIndex() >= 0) list->scrollToItem(list->item(c.ListIndex()));
      break;
    }
    case ControlKind::ComboBox: {
      auto* combo = static_cast<QComboBox*>(w);
      const QStringList items = ToQt(c.Items());
      bool changed = false;
      if (!Shows(
              combo->count(), [combo](int i) { return combo->itemText(i); }, items)) {
        combo->clear();
        combo->addItems(items);
        changed = true;
      }
      if (combo->currentIndex() != c.ListIndex()) {
        combo->setCurrentIndex(c.ListIndex());
        changed = true;
      }
      if (combo->currentText() != ToQt(c.Text())) {
        combo->setEditText(ToQt(c.Text()));
        changed = true;
      }
      // A narrow box shows the start of a long entry ("Mould plate, ejec"), not its end.
      if (changed && combo->lineEdit() != nullptr) combo->lineEdit()->setCursorPosition(0);
      break;
    }
    case ControlKind::TextBox: {
      auto* edit = static_cast<QLineEdit*>(w);
      if (edit->text() != ToQt(c.Text())) edit->setText(ToQt(c.Text()));
      break;
    }
    case ControlKind::Label:
      static_cast<QLabel*>(w)->setText(ToQt(c.Text()));
      break;
    case ControlKind::CommandButton: {
      auto* button = static_cast<QPushButton*>(w);
      button->setText(ToQt(c.Text()));
      button->setDefault(c.Name() == form_->DefaultButton());
      break;
    }
  }
}

void FormWindow::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  Sync();
  show();
  raise();
  activateWindow();
  // The frame is known only once the window system has framed the window (see event()).
  Sync();
}

void FormWindow::StayOnTop() {
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
    raise();
    return;
  }
  Qt::WindowFlags flags = windowFlags() | Qt::WindowStaysOnTopHint;
  if (isVisible() && windowHandle() != nullptr) {
    // setWindowFlags would re-create the native window, hiding it and firing Activate again.
    windowHandle()->setFlags(windowHandle()->flags() | Qt::WindowStaysOnTopHint);
    overrideWindowFlags(flags);
  } else {
    setWindowFlags(flags);
  }
  raise();
}

bool FormWindow::Current() const {
  if (form_ == nullptr || !form_->Visible()) return false;
  auto* state = dynamic_cast<WindowState*>(form_->backendState.get());
  return state != nullptr && state->window == this;
}

void FormWindow::Dispatch(const std::function<void(Form&)>& action) {
  if (!Current()) return;
  try {
    action(*form_);
  } catch (...) {
    KeepHandlerError(std::current_exception());
  }
}

void FormWindow::DispatchControl(Control* control, const std::function<void(Control&)>& action) {
  std::string name = control->Name();
  Dispatch([control, name, action](Form& form) {
    if (form.FindControl(name) != control || !control->Visible() || !control->Enabled()) return;
    action(*control);
  });
}

void FormWindow::Post(const std::function<void(FormWindow&)>& action) {
  QPointer<FormWindow> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, action] {
        if (self) action(*self);
      },
      Qt::QueuedConnection);
}

Control* FormWindow::ControlOf(QObject* widget) const {
  auto found = byWidget_.find(widget);
  return found == byWidget_.end() ? nullptr : found->second;
}

bool FormWindow::HandleKey(QKeyEvent* event) {
  if (form_ == nullptr || syncing_) return false;
  Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (mods != Qt::NoModifier) return false;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // As in any dialog, Enter on a button that has the focus presses that button.
    Control* focused = ControlOf(focusWidget());
    if (focused != nullptr && focused->Kind() == ControlKind::CommandButton)
      DispatchControl(focused, [this](Control& c) {
        Report(UserAction::Kind::Click, &c);
        c.Click();
      });
    else
      Dispatch([this](Form& form) {
        Report(UserAction::Kind::Enter);
        form.PressEnter();
      });
    return true;
  }
  if (event->key() == Qt::Key_Escape) {
    Dispatch([this](Form& form) {
      Report(UserAction::Kind::Escape);
      form.PressEscape();
    });
    return true;
  }
  return false;
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  Control* control = ControlOf(watched);
  if (control == nullptr || form_ == nullptr) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      if (HandleKey(static_cast<QKeyEvent*>(event))) return true;
      break;
    case QEvent::FocusOut:
      if (!syncing_ &&
          (control->Kind() == ControlKind::TextBox || control->Kind() == ControlKind::ComboBox) &&
          IsUserFocusChange(static_cast<QFocusEvent*>(event)->reason()))
        DispatchControl(control, [this](Control& c) {
          Report(UserAction::Kind::Type, &c);
          c.LostFocus();
        });
      break;
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      auto* widget = static_cast<QWidget*>(watched);
      if (control->Kind() == ControlKind::Picture && mouse->button() == Qt::LeftButton &&
          widget->rect().contains(mouse->position().toPoint()))
        DispatchControl(control, [this](Control& c) {
          Report(UserAction::Kind::Click, &c);
          c.Click();
        });
      break;
    }
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

bool FormWindow::event(QEvent* event) {
  // A window manager frames the window some time after show(): an outer size is then corrected.
  if ((event->type() == QEvent::Move || event->type() == QEvent::Show) && form_ != nullptr &&
      !syncing_ && isVisible() && !form_->SizeIsClient()) {
    SyncGuard guard(syncing_);
    SyncGeometry();
  }
  // Activation arrives in the middle of show(); the handler runs after it.
  if (event->type() == QEvent::WindowActivate && form_ != nullptr)
    Post([](FormWindow& w) { w.Dispatch([](Form& form) { form.Activate(); }); });
  return QDialog::event(event);
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  if (!HandleKey(event)) QDialog::keyPressEvent(event);
}

// The title bar's close button: the cancel button where the form has a usable one; a form with
// no cancel button is unloaded, as a plain form closes, so that it comes back freshly loaded (a
// hidden one would come back with what its last showing added); a form whose cancel button is
// hidden or disabled stays.
void FormWindow::Close() {
  Dispatch([this](Form& form) {
    if (form.ActiveCancelButton() != nullptr) {
      Report(UserAction::Kind::Escape);
      form.PressEscape();
    } else if (form.CancelButton().empty()) {
      form.Unload();
    }
  });
}

void FormWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (form_ != nullptr) Close();
}

void FormWindow::reject() {
  if (form_ != nullptr) Close();
}

}  // namespace forms::qt
