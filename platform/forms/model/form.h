// The toolkit-free form model: dialogs with controls laid out in twips, their events, modal display
// and message boxes. A back end (Qt on screen, scripted for tests and batch runs) is installed by
// the process; forms never know which one runs them.
//
// Life of a form, as the plug-in's dialogs expect it:
// - Design() (the subclass's "design-time" controls) runs when the form object is first touched and
//   again after every Unload: an unloaded form comes back with fresh controls (an empty list).
// - Load happens on first access to a control (Control(name)) or on Show: it runs onLoad once.
// - ShowModal() displays the form and returns when it is hidden or unloaded; modal displays nest.
//   Activate (onActivate) fires when the form becomes the active window.
// - A list or combo selection set from code raises the control's onClick, as a user's pick does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

enum class ControlKind { Picture, ListBox, ComboBox, TextBox, Label, CommandButton };

class Form;

class Control {
 public:
  Control(Form& owner, std::string name, ControlKind kind);

  const std::string& Name() const { return name_; }
  ControlKind Kind() const { return kind_; }
  Form& Owner() const { return owner_; }

  // Position and size in twips (1440 per inch).
  void Move(int left, int top, int width, int height);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Caption of a label or button; text of a text box or of a combo box's edit field. A combo box's
  // selection follows its text: the entry of that text, or none (no event is raised).
  void SetText(std::string text);
  const std::string& Text() const { return text_; }

  void SetVisible(bool visible);
  bool Visible() const { return visible_; }
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }

  // Picture controls: path of a BMP file ("" for none).
  void SetPicture(std::string path);
  const std::string& Picture() const { return picture_; }

  // List and combo boxes.
  void AddItem(std::string item);
  void Clear();
  int ListCount() const { return static_cast<int>(items_.size()); }
  // The entry at index; -1 (no selection) gives "".
  const std::string& List(int index) const;
  const std::vector<std::string>& Items() const { return items_; }
  // -1 for no selection. Setting an index (also from code) raises onClick; a combo box's text
  // becomes the selected entry's text. Setting -1 clears the selection without an event. An index
  // past the end is a programmer's error: check ListCount() first.
  void SetListIndex(int index);
  int ListIndex() const { return listIndex_; }

  // Events.
  std::function<void()> onClick;
  std::function<void()> onLostFocus;

  // Raised by back ends for a user's action: a click of a button or picture.
  void Click();
  // Raised by back ends when focus leaves a text box.
  void LostFocus();

 private:
  void Changed();

  Form& owner_;
  std::string name_;
  ControlKind kind_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::string text_;
  bool visible_ = true;
  bool enabled_ = true;
  std::string picture_;
  std::vector<std::string> items_;
  int listIndex_ = -1;
};

class Form {
 public:
  explicit Form(std::string name);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }

  // The control of that name; loads the form first if it is not loaded. Asserts that the control
  // exists (a programmer's error otherwise).
  forms::Control& Control(std::string_view name);
  // All controls in design order (does not load the form).
  const std::vector<std::unique_ptr<forms::Control>>& Controls();
  // The control of that name or nullptr; does not load the form.
  forms::Control* FindControl(std::string_view name);

  void SetCaption(std::string caption);
  const std::string& Caption() const { return caption_; }
  // Outer position and size in twips; width/height 0 until set.
  void Move(int left, int top, int width, int height);
  void Resize(int width, int height);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // False until Move: the back end then places the form where the window system likes.
  bool PositionIsSet() const { return positionSet_; }
  // True when the size given is the client area rather than the outer frame.
  void SetClientSize(int width, int height);
  bool SizeIsClient() const { return sizeIsClient_; }

  // The button pressed by Enter / by Esc ("" for none).
  void SetDefaultButton(std::string name);
  const std::string& DefaultButton() const { return defaultButton_; }
  void SetCancelButton(std::string name);
  const std::string& CancelButton() const { return cancelButton_; }
  // The default / cancel button when it is set, exists, and is visible and enabled; else nullptr.
  forms::Control* ActiveDefaultButton();
  forms::Control* ActiveCancelButton();

  void Load();
  // Asserts that a back end is installed and that the form is not already shown. If the back end
  // fails (throws), the form is hidden and the error passes on.
  void ShowModal();
  // Both do nothing to a form that is not loaded (Hide does not load it).
  void Hide();
  void Unload();
  bool Loaded() const { return loaded_; }
  bool Visible() const { return visible_; }

  // Make the form the top-most window (done by the back end).
  bool KeepOnTop();

  // Events. Unlike the controls' handlers (set them in Design), these survive an Unload.
  std::function<void()> onLoad;
  std::function<void()> onActivate;

  // Raised by back ends.
  void Activate();
  // Enter / Esc pressed: clicks the default / cancel button when it exists, is visible and enabled.
  void PressEnter();
  void PressEscape();

  // Back ends attach their own per-form state here (a window, say); dropped at Unload.
  struct BackendState {
    virtual ~BackendState() = default;
  };
  std::unique_ptr<BackendState> backendState;

  // Called by a control when something visible changed (back ends refresh their window).
  void ControlChanged(forms::Control& control);

 protected:
  // Creates the design-time controls. Runs on first touch and again after every Unload.
  virtual void Design() = 0;
  forms::Control& AddControl(std::string name, ControlKind kind);

 private:
  void EnsureDesigned();

  std::string name_;
  std::vector<std::unique_ptr<forms::Control>> controls_;
  forms::Control* ActiveButton(const std::string& name, const char* role);
  void ResetDesign();
  void Changed();

  bool designed_ = false;
  bool loaded_ = false;
  bool visible_ = false;
  std::string caption_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool sizeIsClient_ = false;
  bool positionSet_ = false;
  std::string defaultButton_, cancelButton_;
};

}  // namespace forms
