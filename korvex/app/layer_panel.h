// The layer panel: one row per layer of the drawing with a check box that shows or hides its
// solids in the view (the window's own choice, not saved in the drawing), the number of solids on
// it, and a mark on the layers whose state flag is set (the layer in use, as the plug-in sets it).
#pragma once

#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <set>

namespace korvex {
class Document;
}

namespace korvex::app {

class LayerPanel : public QTreeWidget {
 public:
  explicit LayerPanel(QWidget* parent = nullptr);

  // Rebuilds the rows from the drawing, keeping the hidden layers hidden.
  void Refresh(const Document& doc);
  // Forgets which layers were hidden (another drawing).
  void Reset();
  const std::set<std::int16_t>& HiddenLayers() const { return hidden_; }

  // The user showed or hid a layer.
  std::function<void()> onVisibilityChanged;

 private:
  std::set<std::int16_t> hidden_;
  bool refreshing_ = false;
};

}  // namespace korvex::app
