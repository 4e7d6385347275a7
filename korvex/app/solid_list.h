// The list of the drawing's solids with their bill-of-materials position number and texts (the
// "MOULD" record: description, dimension, material, treatment, code). Picking a row selects the
// solid in the view; a solid picked in the view is selected here.
#pragma once

#include <QTreeWidget>
#include <functional>
#include <vector>

namespace korvex {
class Document;
}

namespace korvex::app {

class SolidList : public QTreeWidget {
 public:
  explicit SolidList(QWidget* parent = nullptr);

  // Rebuilds the rows from the drawing, keeping the selected solid selected while it exists.
  void Refresh(const Document& doc);
  // Selects the row of the solid (0: none) without raising onSelected.
  void SelectTag(int tag);
  int SelectedTag() const;
  // Every selected solid, in list order.
  std::vector<int> SelectedTags() const;

  // The user picked a row (the tag; 0 when the selection was cleared).
  std::function<void(int tag)> onSelected;

 private:
  bool quiet_ = false;
};

}  // namespace korvex::app
