// The list of solids (see solid_list.h).
#include "korvex/app/solid_list.h"

#include <QHeaderView>
#include <array>

#include "korvex/host/document.h"
#include "korvex/io/bom.h"

namespace korvex::app {
namespace {

// Fills a flat table with one row per solid and stores the solid's tag as data on column 0, so
// rows are matched by tag, not by position or text. Selection changes reach onSelected through the
// itemSelectionChanged handler. Refresh and SelectTag hold quiet_ true while they alter the rows,
// which keeps changes made by code from being reported as picks.
constexpr int kTagRole = Qt::UserRole + 1;
// The bill-of-materials keys shown, in their columns after the tag, the layer and the position.
constexpr std::array<const char*, 5> kKeys = {"DESCRIPTION", "DIMENSION", "MATERIAL", "TREATMENT",
                                              "CODE"};

}  // namespace

SolidList::SolidList(QWidget* parent) : QTreeWidget(parent) {
  // Three fixed columns and five keys make 8, which must agree in number and order with the labels
  // below.
  setColumnCount(3 + static_cast<int>(kKeys.size()));
  setHeaderLabels({tr("Tag"), tr("Layer"), tr("Pos."), tr("Description"), tr("Dimension"),
                   tr("Material"), tr("Treatment"), tr("Code")});
  setRootIsDecorated(false);
  setAlternatingRowColors(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformRowHeights(true);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(true);
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!quiet_ && onSelected) onSelected(SelectedTag());
  });
}

void SolidList::Refresh(const Document& doc) {
  const int selected = SelectedTag();
  // Set before clear(), because dropping the selection would otherwise report tag 0.
  quiet_ = true;
  clear();
  QList<QTreeWidgetItem*> items;
  const std::map<int, int> positions = BomPositions(doc);
  for (const SolidPtr& solid : doc.Solids()) {
    auto* item = new QTreeWidgetItem;
    item->setData(0, kTagRole, solid->tag);
    item->setText(0, QString::number(solid->tag));
    item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(1, QString::fromStdString(doc.LayerName(solid->layer)));
    // A solid with no entry in the map keeps an empty position cell.
    if (const auto position = positions.find(solid->tag); position != positions.end()) {
      item->setText(2, QString::number(position->second));
      item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (const AttributeData* record = solid->MouldRecord()) {
      // Key k goes to column 3 + k, so MATERIAL (k = 2) lands in column 5. A text the record lacks
      // leaves its cell empty.
      for (std::size_t k = 0; k < kKeys.size(); ++k)
        if (const std::string* text = record->Text(kKeys[k]))
          item->setText(3 + static_cast<int>(k), QString::fromStdString(*text).trimmed());
    }
    items.push_back(item);
  }
  addTopLevelItems(items);
  quiet_ = false;
  // Only the first of several selected solids is selected again, and none if its tag has gone from
  // the drawing.
  SelectTag(selected);
}

void SolidList::SelectTag(int tag) {
  quiet_ = true;
  // Cleared before the search, so a tag without a row, such as 0, leaves nothing selected.
  clearSelection();
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = topLevelItem(i);
    if (item->data(0, kTagRole).toInt() == tag) {
      item->setSelected(true);
      scrollToItem(item);
      break;
    }
  }
  quiet_ = false;
}

int SolidList::SelectedTag() const {
  const QList<QTreeWidgetItem*> items = selectedItems();
  return items.isEmpty() ? 0 : items.front()->data(0, kTagRole).toInt();
}

std::vector<int> SolidList::SelectedTags() const {
  std::vector<int> tags;
  for (const QTreeWidgetItem* item : selectedItems())
    tags.push_back(item->data(0, kTagRole).toInt());
  return tags;
}

}  // namespace korvex::app
