// The run panel (see run_panel.h).
#include "korvex/app/run_panel.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "korvex/host/document.h"

namespace korvex::app {

// Shows one row per recorded run, the row number being the run's index in doc.Runs(), and passes
// picks and edits to two callbacks that may be unset. A double click goes through the button's
// click(), so both ways of editing end in one handler. Refresh rebuilds the rows with the list's
// signals blocked and so does not raise onSelected, whereas SelectRun does when it moves to
// another valid row.
RunPanel::RunPanel(QWidget* parent) : QWidget(parent) {
  list_ = new QListWidget(this);
  list_->setObjectName("runs");
  edit_ = new QPushButton(tr("&Edit..."), this);
  edit_->setObjectName("editRun");
  edit_->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(edit_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    edit_->setEnabled(row >= 0);
    if (row >= 0 && onSelected) onSelected(static_cast<std::size_t>(row));
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { edit_->click(); });
  connect(edit_, &QPushButton::clicked, this, [this] {
    if (SelectedRun() >= 0 && onEdit) onEdit(static_cast<std::size_t>(SelectedRun()));
  });
}

void RunPanel::Refresh(const Document& doc, const std::function<std::string(std::size_t)>& label) {
  // Read before clear(), which drops the current row.
  const int selected = SelectedRun();
  const QSignalBlocker quiet(list_);
  list_->clear();
  for (std::size_t i = 0; i < doc.Runs().size(); ++i)
    list_->addItem(
        tr("%1 — %2 solids").arg(QString::fromStdString(label(i))).arg(doc.Runs()[i].tags.size()));
  // The run picked before stays picked; else the newest, so that Edit... is at hand.
  list_->setCurrentRow(selected >= 0 && selected < list_->count() ? selected : list_->count() - 1);
  // The blocked signals also skip the handler that normally does this. An empty list ends at row
  // -1, with the button disabled.
  edit_->setEnabled(list_->currentRow() >= 0);
}

int RunPanel::SelectedRun() const {
  return list_->currentRow();
}

void RunPanel::SelectRun(int run) {
  list_->setCurrentRow(run);
}

}  // namespace korvex::app
