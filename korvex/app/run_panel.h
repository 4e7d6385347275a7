// The panel of the plug-in runs recorded in the drawing ("Mould base 296_346, type 1 — 36
// solids"): picking a run selects its solids' first row in the solid list; Edit... (or a double
// click) runs it again with its dialogs open on the recorded choices.
#pragma once

#include <QWidget>
#include <cstddef>
#include <functional>
#include <string>

class QListWidget;
class QPushButton;

namespace korvex {
class Document;
}

namespace korvex::app {

class RunPanel : public QWidget {
 public:
  explicit RunPanel(QWidget* parent = nullptr);

  // Rebuilds the rows; `label` gives each run's text.
  void Refresh(const Document& doc, const std::function<std::string(std::size_t)>& label);
  // The run of the selected row, or -1.
  int SelectedRun() const;
  void SelectRun(int run);
  QListWidget& List() { return *list_; }
  QPushButton& EditButton() { return *edit_; }

  std::function<void(std::size_t run)> onEdit;
  std::function<void(std::size_t run)> onSelected;

 private:
  QListWidget* list_;
  QPushButton* edit_;
};

}  // namespace korvex::app
