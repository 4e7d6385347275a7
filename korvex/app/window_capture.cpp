// Composing pictures of the window (see window_capture.h).
#include "korvex/app/window_capture.h"

#include <QApplication>
#include <QPainter>
#include <stdexcept>

#include "korvex/app/occt_view.h"
#include "korvex/io/file_write.h"

namespace korvex::app {

namespace {

constexpr int kTitleHeight = 24;

// Without a window manager (Xvfb) windows have no frame; a picture for people then gets a plain
// title bar, so that each window and its caption can be told apart.
bool Unframed(const QWidget& top) {
  return top.frameGeometry() == top.geometry();
}

QRect PictureRect(const QWidget& top) {
  QRect rect = top.frameGeometry();
  if (Unframed(top)) rect.adjust(-1, -kTitleHeight, 1, 1);
  return rect;
}

void PaintTitleBar(QPainter& painter, const QWidget& top, const QPoint& at, bool active) {
  const QRect outer(at + QPoint(-1, -kTitleHeight), top.size() + QSize(2, kTitleHeight + 1));
  painter.fillRect(outer, active ? QColor(0x3b, 0x5b, 0x87) : QColor(0x8a, 0x93, 0xa0));
  QFont font = painter.font();
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(outer.left() + 8, outer.top(), outer.width() - 16, kTitleHeight),
                   Qt::AlignVCenter | Qt::AlignLeft, top.windowTitle());
}

}  // namespace

QImage CaptureWindow(QWidget& window, OcctView* view, bool withOtherWindows) {
  QRect area = PictureRect(window);
  QList<QWidget*> others;
  if (withOtherWindows) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top == &window || !top->isVisible() || top->isMinimized()) continue;
      if (top->windowType() == Qt::ToolTip || top->windowType() == Qt::Popup) continue;
      others.push_back(top);
      area = area.united(PictureRect(*top));
    }
  }
  const qreal ratio = window.devicePixelRatioF();
  QImage picture(area.size() * ratio, QImage::Format_RGB32);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  const QPoint origin = window.geometry().topLeft() - area.topLeft();
  if (Unframed(window)) PaintTitleBar(painter, window, origin, others.isEmpty());
  painter.drawPixmap(origin, window.grab());
  if (view != nullptr && view->isVisible()) {
    const QImage rendered = view->Render();
    if (!rendered.isNull())
      painter.drawImage(QRect(origin + view->mapTo(&window, QPoint(0, 0)), view->size()), rendered);
  }
  // Qt does not know the stacking order of top-level windows; the later shown lie on top here.
  for (QWidget* top : others) {
    const QPoint at = top->geometry().topLeft() - area.topLeft();
    if (Unframed(*top)) PaintTitleBar(painter, *top, at, top == others.back());
    painter.drawPixmap(at, top->grab());
  }
  return picture;
}

void SavePng(const QImage& image, const std::filesystem::path& file) {
  ReplaceFileAtomically(file, [&](const std::filesystem::path& tmp) {
    if (!image.save(QString::fromStdString(tmp.string()), "PNG"))
      throw std::runtime_error(file.string() + ": the picture cannot be written");
  });
}

}  // namespace korvex::app
