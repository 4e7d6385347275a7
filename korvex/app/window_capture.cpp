// Composing pictures of the window (see window_capture.h).
#include "korvex/app/window_capture.h"

#include <QApplication>
#include <QPainter>
#include <stdexcept>

#include "korvex/app/occt_view.h"
#include "korvex/io/file_write.h"

namespace korvex::app {

QImage CaptureWindow(QWidget& window, OcctView* view, bool withOtherWindows) {
  QRect area = window.geometry();
  QList<QWidget*> others;
  if (withOtherWindows) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top == &window || !top->isVisible() || top->isMinimized()) continue;
      if (top->windowType() == Qt::ToolTip || top->windowType() == Qt::Popup) continue;
      others.push_back(top);
      area = area.united(top->geometry());
    }
  }
  const qreal ratio = window.devicePixelRatioF();
  QImage picture(area.size() * ratio, QImage::Format_RGB32);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  const QPoint origin = window.geometry().topLeft() - area.topLeft();
  painter.drawPixmap(origin, window.grab());
  if (view != nullptr && view->isVisible()) {
    const QImage rendered = view->Render();
    if (!rendered.isNull())
      painter.drawImage(QRect(origin + view->mapTo(&window, QPoint(0, 0)), view->size()), rendered);
  }
  // Top-level windows in stacking order are not known to Qt; the later shown lie on top here.
  for (QWidget* top : others)
    painter.drawPixmap(top->geometry().topLeft() - area.topLeft(), top->grab());
  return picture;
}

void SavePng(const QImage& image, const std::filesystem::path& file) {
  ReplaceFileAtomically(file, [&](const std::filesystem::path& tmp) {
    if (!image.save(QString::fromStdString(tmp.string()), "PNG"))
      throw std::runtime_error(file.string() + ": the picture cannot be written");
  });
}

}  // namespace korvex::app
