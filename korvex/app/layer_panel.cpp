// The layer panel (see layer_panel.h).
#include "korvex/app/layer_panel.h"

#include <QHeaderView>
#include <map>

#include "korvex/host/document.h"

namespace korvex::app {
namespace {
// Keeps the set of hidden layer indices in step with the row check boxes. Refresh fills the rows
// from the document, and a tick by the user edits hidden_ and calls onVisibilityChanged, whose
// handler may call Refresh again. The refreshing_ flag tells the two directions apart. The values
// are column numbers, in the order of the header labels.
enum Column { kName, kSolids, kFlag };
constexpr int kIndexRole = Qt::UserRole + 1;
}  // namespace

LayerPanel::LayerPanel(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(3);
  setHeaderLabels({tr("Layer"), tr("Solids"), tr("Flag")});
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::NoSelection);
  header()->setSectionResizeMode(kName, QHeaderView::Stretch);
  header()->setSectionResizeMode(kSolids, QHeaderView::ResizeToContents);
  header()->setSectionResizeMode(kFlag, QHeaderView::ResizeToContents);
  setToolTip(
      tr("Tick a layer to show its solids. \"set\": the layer's state flag is set (the "
         "layer in use)."));
  connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    // setText, setData and setCheckState in Refresh emit itemChanged too; without the flag,
    // filling a row would count as a tick by the user.
    if (refreshing_ || column != kName) return;
    const auto index = static_cast<std::int16_t>(item->data(kName, kIndexRole).toInt());
    if (item->checkState(kName) == Qt::Checked)
      hidden_.erase(index);
    else
      hidden_.insert(index);
    if (onVisibilityChanged) onVisibilityChanged();
  });
}

void LayerPanel::Refresh(const Document& doc) {
  std::map<std::int16_t, int> counts;
  for (const SolidPtr& solid : doc.Solids()) ++counts[solid->layer];
  refreshing_ = true;
  // Rows are updated in place: a refresh may run inside the itemChanged of the very row the user
  // ticked, which must not be deleted under Qt's feet.
  const std::vector<Layer>& layers = doc.Layers();
  // Surplus rows go from the end, so 5 rows for 3 layers lose rows 4 and 3.
  while (topLevelItemCount() > static_cast<int>(layers.size()))
    delete takeTopLevelItem(topLevelItemCount() - 1);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const Layer& layer = layers[i];
    QTreeWidgetItem* item = topLevelItem(static_cast<int>(i));
    if (item == nullptr) {
      item = new QTreeWidgetItem(this);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      item->setTextAlignment(kSolids, Qt::AlignRight | Qt::AlignVCenter);
    }
    item->setData(kName, kIndexRole, layer.index);
    item->setText(kName, QString::fromStdString(layer.name));
    // A layer not yet in hidden_, such as a new one, starts ticked.
    item->setCheckState(kName, hidden_.count(layer.index) ? Qt::Unchecked : Qt::Checked);
    // operator[] gives 0 for a layer without solids.
    item->setText(kSolids, QString::number(counts[layer.index]));
    item->setText(kFlag, layer.state == -1 ? tr("set") : QString());
  }
  refreshing_ = false;
}

void LayerPanel::Reset() {
  hidden_.clear();
  clear();
}

}  // namespace korvex::app
