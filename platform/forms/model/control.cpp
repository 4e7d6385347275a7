// The controls of a form: their look, their list entries and the events a back end raises on them.
#include <utility>

#include "platform/forms/model/check.h"
#include "platform/forms/model/dispatch.h"
#include "platform/forms/model/form.h"

namespace forms {
namespace {

// Keeps the state of a form's controls and passes changes to the owning form through Changed. In a
// combo box the text and the selected index belong together, so SetText, Clear and SetListIndex
// update both. Handlers run through detail::RaiseEvent, which calls a copy and holds back the
// destruction of retired controls until the outermost event has ended.
bool IsList(ControlKind kind) {
  return kind == ControlKind::ListBox || kind == ControlKind::ComboBox;
}

}  // namespace

Control::Control(Form& owner, std::string name, ControlKind kind)
    : owner_(owner), name_(std::move(name)), kind_(kind) {}

void Control::Move(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed();
}

void Control::SetText(std::string text) {
  // A current entry that already has this text stays selected: with entries A, B, A and index 2,
  // setting "A" keeps 2 instead of finding 0. Otherwise the first match is selected, or -1 when
  // the text is not in the list. No click is raised.
  if (kind_ == ControlKind::ComboBox &&
      (listIndex_ < 0 || items_[static_cast<size_t>(listIndex_)] != text)) {
    listIndex_ = -1;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (items_[i] == text) {
        listIndex_ = static_cast<int>(i);
        break;
      }
    }
  }
  text_ = std::move(text);
  Changed();
}

void Control::SetVisible(bool visible) {
  visible_ = visible;
  Changed();
}

void Control::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Changed();
}

void Control::SetPicture(std::string path) {
  picture_ = std::move(path);
  Changed();
}

void Control::AddItem(std::string item) {
  KXFORMS_CHECK(IsList(kind_), "AddItem on " + owner_.Name() + "." + name_ + ", not a list");
  items_.push_back(std::move(item));
  Changed();
}

void Control::Clear() {
  KXFORMS_CHECK(IsList(kind_), "Clear on " + owner_.Name() + "." + name_ + ", not a list");
  items_.clear();
  listIndex_ = -1;
  // A list box keeps its text, which is not tied to the selection.
  if (kind_ == ControlKind::ComboBox) text_.clear();
  Changed();
}

const std::string& Control::List(int index) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string kNone;
  if (index == -1) return kNone;
  KXFORMS_CHECK(index >= 0 && index < ListCount(), owner_.Name() + "." + name_ + " has no entry " +
                                                       std::to_string(index) + " (" +
                                                       std::to_string(ListCount()) + " entries)");
  return items_[static_cast<size_t>(index)];
}

void Control::SetListIndex(int index) {
  KXFORMS_CHECK(IsList(kind_), "ListIndex on " + owner_.Name() + "." + name_ + ", not a list");
  KXFORMS_CHECK(index >= -1 && index < ListCount(), owner_.Name() + "." + name_ + " has no entry " +
                                                        std::to_string(index) + " (" +
                                                        std::to_string(ListCount()) + " entries)");
  listIndex_ = index;
  if (kind_ == ControlKind::ComboBox) text_ = index >= 0 ? items_[static_cast<size_t>(index)] : "";
  Changed();
  // Raised last, so the handler sees the new selection. Choosing the current entry again raises it
  // too; clearing the selection with -1 does not.
  if (index >= 0) detail::RaiseEvent(onClick);
}

void Control::Click() {
  detail::RaiseEvent(onClick);
}

void Control::LostFocus() {
  detail::RaiseEvent(onLostFocus);
}

void Control::Changed() {
  owner_.ControlChanged(*this);
}

}  // namespace forms
