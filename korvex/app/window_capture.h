// Pictures of the window for documentation and tests. QWidget::grab() sees only black where the
// 3D view is (OpenGL draws it into its own native window), so the view's own offscreen rendering
// is painted over its rectangle. Other top-level windows on screen (a plug-in's dialog) can be
// painted in at their place, so that a picture shows the dialog over the window.
#pragma once

#include <QImage>
#include <QWidget>
#include <filesystem>

namespace korvex::app {

class OcctView;

// `view` may be null (a window without a 3D view).
QImage CaptureWindow(QWidget& window, OcctView* view, bool withOtherWindows);
// Writes a PNG atomically; throws std::runtime_error naming the file.
void SavePng(const QImage& image, const std::filesystem::path& file);

}  // namespace korvex::app
