// The 3D view of the drawing: an OCCT V3d view drawn straight into this widget's native X11 window
// (no Qt paint engine), sharing Qt's X display. Mouse: left drag rotates, middle drag (or shift +
// left) pans, right drag (or ctrl + left) and the wheel zoom, a left click picks a solid. The view
// itself is created on the first paint, once the widget has its native window.
//
// Without an X11 display (Wayland, QT_QPA_PLATFORM=offscreen) nothing is rendered; the widget then
// says so instead of drawing, and the rest of the window works as before.
//
// While a command runs its frames may be drawn behind it, on a thread of their own
// (SetDrawingBehind): the GUI thread goes on with the command, and every use of the view from the
// GUI thread first waits for the frame in hand, so that the two never touch OCCT's view, its
// presentations or its OpenGL context at once.
#pragma once

#include <AIS_InteractiveContext.hxx>
#include <AIS_ViewController.hxx>
#include <OpenGl_Context.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

#include <QImage>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "korvex/app/drawing_thread.h"
#include "korvex/app/renderer_threads.h"
#include "korvex/app/scene.h"

namespace korvex::app {

class OcctView : public QWidget, protected AIS_ViewController {
 public:
  explicit OcctView(QWidget* parent = nullptr);
  ~OcctView() override;

  // False when there is no X11 display to render with (see CannotRenderReason).
  bool CanRender() const { return !context_.IsNull(); }
  const std::string& CannotRenderReason() const { return cannotRender_; }

  // The solids on screen; valid only when CanRender().
  Scene& GetScene();
  // The same for Scene::Prepare alone, which touches no OpenGL state and so need not wait for a
  // frame drawn behind.
  Scene& SceneToPrepare() { return *scene_; }

  void FitAll();
  void SetOrientation(V3d_TypeOfOrientation orientation);
  // Draws at once when the view exists: a running command lets events run rarely, so the view
  // must not wait for the next paint event.
  void RedrawNow();
  // From now on RedrawNow (and a fit) hands the frame to the drawing thread and returns at once;
  // false waits for the frame in hand and draws on the GUI thread again.
  void SetDrawingBehind(bool behind);
  // A frame is being drawn behind the caller right now.
  bool DrawingBehind() const { return drawing_ != nullptr && drawing_->Busy(); }
  // When the last frame was on screen (for a frame drawn behind, once DrawingBehind is false).
  std::chrono::steady_clock::time_point LastFrameEnded() const { return lastFrameEnded_; }
  // Frames drawn so far; a caller waiting for a picture waits until this grows.
  std::uint64_t FramesDrawn() const { return frames_; }
  // The view rendered offscreen at the widget's size in device pixels; null without a view.
  QImage Render();

  // A click picked a solid (its tag), or picked nothing (0).
  std::function<void(int tag)> onPicked;

  QPaintEngine* paintEngine() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

  void OnSelectionChanged(const Handle(AIS_InteractiveContext) & context,
                          const Handle(V3d_View) & view) override;
  void handleViewRedraw(const Handle(AIS_InteractiveContext) & context,
                        const Handle(V3d_View) & view) override;

 private:
  void CreateView();
  void PaintMessage();
  // Waits for a frame drawn behind and takes the OpenGL context back: OCCT's GUI-thread calls
  // (releasing a removed presentation's buffers among them) expect it current.
  void TakeBackFrame();
  void DrawBehind();
  // Returns once the frame is on screen.
  void FinishFrame();
  const Handle(OpenGl_Context) & GlContext() const;
  bool Mouse(QMouseEvent* event, bool move);

  std::string cannotRender_;
  Handle(V3d_Viewer) viewer_;
  Handle(AIS_InteractiveContext) context_;
  Handle(V3d_View) view_;
  std::unique_ptr<Scene> scene_;
  void* xDisplay_ = nullptr;                // Qt's Display*, which the view's OpenGL context uses
  std::unique_ptr<DrawingThread> drawing_;  // made for the first frame drawn behind
  std::optional<RendererThreads> rendererThreads_;  // found once the view's context exists
  bool drawBehind_ = false, frameBehind_ = false;
  std::chrono::steady_clock::time_point lastFrameEnded_;
  std::atomic<std::uint64_t> frames_{0};
  bool fitPending_ = false;
};

}  // namespace korvex::app
