// The OCCT view inside a Qt widget (see occt_view.h).
#include "korvex/app/occt_view.h"

#include <Aspect_DisplayConnection.hxx>
#include <Aspect_NeutralWindow.hxx>
#include <Image_PixMap.hxx>
#include <OpenGl_Context.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Standard_Failure.hxx>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cstring>
#include <exception>

#include "korvex/app/gl_release.h"

namespace korvex::app {
namespace {

// Turns Qt's paint, resize, mouse and wheel events into calls on an OCCT viewer that draws into
// the widget's native window. The constructor starts the viewer and its context, while the view is
// created by the first paint, so the event handlers and public methods check that it exists before
// using it. Input collects in the AIS_ViewController base and takes effect when paintEvent or
// RedrawNow flushes it. A frame may also go to drawing_; frameBehind_ then marks the view and its
// OpenGL context as lent out until TakeBackFrame.
Aspect_VKeyMouse MouseButtons(Qt::MouseButtons buttons) {
  Aspect_VKeyMouse keys = Aspect_VKeyMouse_NONE;
  if (buttons & Qt::LeftButton) keys |= Aspect_VKeyMouse_LeftButton;
  if (buttons & Qt::MiddleButton) keys |= Aspect_VKeyMouse_MiddleButton;
  if (buttons & Qt::RightButton) keys |= Aspect_VKeyMouse_RightButton;
  return keys;
}

// Modifiers other than these three are dropped: Shift together with the keypad modifier gives
// plain SHIFT, which still matches a gesture binding.
Aspect_VKeyFlags KeyFlags(Qt::KeyboardModifiers modifiers) {
  Aspect_VKeyFlags flags = Aspect_VKeyFlags_NONE;
  if (modifiers & Qt::ShiftModifier) flags |= Aspect_VKeyFlags_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= Aspect_VKeyFlags_CTRL;
  if (modifiers & Qt::AltModifier) flags |= Aspect_VKeyFlags_ALT;
  return flags;
}

}  // namespace

OcctView::OcctView(QWidget* parent) : QWidget(parent) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->display() == nullptr) {
    cannotRender_ = "The 3D view needs an X11 display (the platform in use is \"" +
                    QGuiApplication::platformName().toStdString() + "\").";
    return;
  }
  try {
    xDisplay_ = x11->display();
    Handle(Aspect_DisplayConnection) connection =
        new Aspect_DisplayConnection(reinterpret_cast<Aspect_XDisplay*>(xDisplay_));
    // Made from Qt's own display, the connection is not closed by OCCT: Qt closes it.
    Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(connection, true);
    // Drawn straight into the window's back buffer: by default OCCT draws into a buffer of its
    // own and copies that across, which under software OpenGL is a sixth of a frame's cost for
    // the same picture.
    driver->ChangeOptions().useSystemBuffer = true;
    viewer_ = new V3d_Viewer(driver);
    viewer_->SetDefaultLights();
    viewer_->SetLightOn();
    context_ = new AIS_InteractiveContext(viewer_);
    context_->SetDisplayMode(AIS_Shaded, false);
  } catch (const Standard_Failure& e) {
    cannotRender_ = std::string("The 3D view could not start OpenGL: ") + e.GetMessageString();
    // The exception may come after either handle was set. Clearing both makes CanRender false, so
    // that paintEvent shows the message.
    viewer_.Nullify();
    context_.Nullify();
    return;
  }
  // Both early returns skip everything from here on, which leaves the widget with Qt's ordinary
  // painting; PaintMessage depends on that.
  scene_ = std::make_unique<Scene>(context_);

  // Drawn by OpenGL into the native window: Qt must neither paint nor clear it.
  setAttribute(Qt::WA_PaintOnScreen);
  setAttribute(Qt::WA_NativeWindow);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(200, 150);

  // A key of this map is the button bits or'ed with the modifier bits. Binding a key that is
  // already there replaces its gesture.
  AIS_MouseGestureMap& gestures = ChangeMouseGestureMap();
  gestures.Bind(Aspect_VKeyMouse_RightButton, AIS_MouseGesture_Zoom);
  gestures.Bind(static_cast<unsigned int>(Aspect_VKeyMouse_LeftButton) | Aspect_VKeyFlags_SHIFT,
                AIS_MouseGesture_Pan);
}

// The order matters: the frame in hand is finished and the OpenGL context made current first,
// because removing the presentations and the view releases OpenGL resources.
OcctView::~OcctView() {
  TakeBackFrame();
  drawing_.reset();
  if (!context_.IsNull()) context_->RemoveAll(false);
  if (!view_.IsNull()) view_->Remove();
}

// A null engine goes with WA_PaintOnScreen and keeps QPainter off the window; the fallback message
// needs the real one.
QPaintEngine* OcctView::paintEngine() const {
  return CanRender() ? nullptr : QWidget::paintEngine();
}

void OcctView::CreateView() {
  const qreal ratio = devicePixelRatioF();
  Handle(Aspect_NeutralWindow) window = new Aspect_NeutralWindow();
  // A neutral window knows only the handle and size it is given. The size is in device pixels: 400
  // x 300 at ratio 1.5 becomes 600 x 450.
  window->SetNativeHandle(static_cast<Aspect_Drawable>(winId()));
  window->SetSize(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
  view_ = viewer_->CreateView();
  // Frames are drawn only where this widget asks for one: by default a view also redraws itself
  // inside every camera change (a fit, a new projection), which would draw each fit twice.
  view_->SetImmediateUpdate(false);
  view_->SetWindow(window);
  rendererThreads_.emplace();
  view_->SetBgGradientColors(Quantity_Color(0.78, 0.82, 0.88, Quantity_TOC_sRGB),
                             Quantity_Color(0.97, 0.97, 0.98, Quantity_TOC_sRGB),
                             Aspect_GradientFillMethod_Vertical, false);
  view_->SetProj(V3d_XposYnegZpos);
  view_->TriedronDisplay(Aspect_TOTP_LEFT_LOWER, Quantity_NOC_BLACK, 0.08, V3d_ZBUFFER);
  fitPending_ = true;
}

// The wait covers only the moment of the call. A reference kept across a later RedrawNow may meet
// a frame being drawn behind, so fetch the scene again after each one.
Scene& OcctView::GetScene() {
  TakeBackFrame();
  return *scene_;
}

void OcctView::paintEvent(QPaintEvent*) {
  if (!CanRender()) {
    PaintMessage();
    return;
  }
  TakeBackFrame();
  if (view_.IsNull()) CreateView();
  if (fitPending_) {
    view_->FitAll(0.05, false);
    fitPending_ = false;
  }
  // Without this the flush would find a view that has not changed and could skip the drawing,
  // although Qt asked for a repaint.
  view_->Invalidate();
  FlushViewEvents(context_, view_, true);
}

void OcctView::PaintMessage() {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.drawText(rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap,
                   QString::fromStdString(cannotRender_));
}

// Before the first paint there is nothing to resize, as CreateView reads the size itself. SetSize
// returns false for an unchanged size, which spares the buffers a rebuild.
void OcctView::resizeEvent(QResizeEvent*) {
  if (view_.IsNull()) return;
  TakeBackFrame();
  const qreal ratio = devicePixelRatioF();
  Handle(Aspect_NeutralWindow) window = Handle(Aspect_NeutralWindow)::DownCast(view_->Window());
  if (window->SetSize(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio)))
    view_->MustBeResized();
  update();
}

void OcctView::FitAll() {
  if (view_.IsNull()) {
    fitPending_ = true;
    return;
  }
  TakeBackFrame();
  view_->FitAll(0.05, false);
  RedrawNow();
}

// The new direction changes the extent of the solids on screen, hence the fit after it. Before the
// first paint the call has no effect, and the view starts with the direction CreateView sets.
void OcctView::SetOrientation(V3d_TypeOfOrientation orientation) {
  if (view_.IsNull()) return;
  TakeBackFrame();
  view_->SetProj(orientation);
  view_->FitAll(0.05, false);
  RedrawNow();
}

// Without a view or while hidden, the frame is left to a paint event, which can also create the
// view. Otherwise it is drawn behind or, by default, here before returning.
void OcctView::RedrawNow() {
  if (view_.IsNull() || !isVisible()) {
    update();
    return;
  }
  TakeBackFrame();
  if (drawBehind_) {
    DrawBehind();
    return;
  }
  // The GUI thread waits for this frame: every core may as well draw it.
  const RendererThreads::Spread spread(*rendererThreads_);
  view_->Invalidate();
  FlushViewEvents(context_, view_, true);
  FinishFrame();
  lastFrameEnded_ = std::chrono::steady_clock::now();
}

const Handle(OpenGl_Context) & OcctView::GlContext() const {
  return Handle(OpenGl_GraphicDriver)::DownCast(viewer_->Driver())->GetSharedContext();
}

void OcctView::FinishFrame() {
  // A software renderer would otherwise draw the frame on other threads while the caller goes
  // on, and what the frame cost would not be seen.
  const Handle(OpenGl_Context)& gl = GlContext();
  // glFinish waits for the context that is current on the calling thread, and this runs on both
  // the GUI thread and the drawing thread.
  if (!gl.IsNull() && gl->MakeCurrent()) gl->core11fwd->glFinish();
}

void OcctView::SetDrawingBehind(bool behind) {
  if (!behind) TakeBackFrame();
  drawBehind_ = behind;
}

// An OpenGL context can be current on one thread at a time, so the GUI thread lets go of it before
// posting and the task lets go at its end. RedrawNow has already taken back the previous frame, so
// one frame at most is in hand.
void OcctView::DrawBehind() {
  view_->Invalidate();
  ReleaseCurrentGlContext(xDisplay_);
  if (drawing_ == nullptr) drawing_ = std::make_unique<DrawingThread>();
  frameBehind_ = true;
  drawing_->Post([this] {
    try {
      // Drawn directly, not through FlushViewEvents: collected input stays for the GUI thread. As
      // handleViewRedraw is not involved, the task counts the frame itself.
      view_->Redraw();
      FinishFrame();
    } catch (const Standard_Failure&) {
      // A frame that fails is drawn again by the next one; the command goes on.
    } catch (const std::exception&) {
      // As above.
    }
    // Placed after the handlers so that a failed frame also gives up the context and raises the
    // count; a caller waiting on FramesDrawn is not left hanging.
    ReleaseCurrentGlContext(xDisplay_);
    lastFrameEnded_ = std::chrono::steady_clock::now();
    ++frames_;
  });
}

// frameBehind_ stays set after the thread has finished, until the context is claimed here. The
// wait comes first because the context cannot be made current while the other thread holds it.
void OcctView::TakeBackFrame() {
  if (!frameBehind_) return;
  drawing_->Wait();
  frameBehind_ = false;
  if (const Handle(OpenGl_Context)& gl = GlContext(); !gl.IsNull()) gl->MakeCurrent();
}

void OcctView::handleViewRedraw(const Handle(AIS_InteractiveContext) & context,
                                const Handle(V3d_View) & view) {
  AIS_ViewController::handleViewRedraw(context, view);
  ++frames_;
  // The controller asks for another frame while a movement is unfinished; each paint then
  // schedules the next.
  if (toAskNextFrame()) update();
}

QImage OcctView::Render() {
  if (view_.IsNull()) return {};
  TakeBackFrame();
  const qreal ratio = devicePixelRatioF();
  const int w = static_cast<int>(width() * ratio), h = static_cast<int>(height() * ratio);
  Image_PixMap pixels;
  if (!view_->ToPixMap(pixels, w, h, Graphic3d_BT_RGB)) return {};
  QImage image(w, h, QImage::Format_RGB888);
  // Copied row by row because QImage pads its lines to 4 bytes: at a width of 101, 303 bytes of
  // pixels sit in a line of 304.
  for (int y = 0; y < h; ++y)
    std::memcpy(image.scanLine(y), pixels.Row(y), static_cast<std::size_t>(w) * 3);
  image.setDevicePixelRatio(ratio);
  return image;
}

// Only hands the event to the controller, in device pixels; true means a redraw is wanted, and the
// gesture or pick happens in the next flush. On a release, buttons() holds just the buttons still
// down.
bool OcctView::Mouse(QMouseEvent* event, bool move) {
  if (view_.IsNull()) return false;
  TakeBackFrame();
  scene_->MakePickable();
  const qreal ratio = devicePixelRatioF();
  const QPointF at = event->position();
  const Graphic3d_Vec2i point(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio));
  const Aspect_VKeyMouse buttons = MouseButtons(event->buttons());
  const Aspect_VKeyFlags flags = KeyFlags(event->modifiers());
  return move ? UpdateMousePosition(point, buttons, flags, false)
              : UpdateMouseButtons(point, buttons, flags, false);
}

void OcctView::mousePressEvent(QMouseEvent* event) {
  setFocus();
  if (Mouse(event, false)) update();
}

void OcctView::mouseReleaseEvent(QMouseEvent* event) {
  if (Mouse(event, false)) update();
}

void OcctView::mouseMoveEvent(QMouseEvent* event) {
  if (Mouse(event, true)) update();
}

void OcctView::wheelEvent(QWheelEvent* event) {
  if (view_.IsNull()) return;
  TakeBackFrame();
  const qreal ratio = devicePixelRatioF();
  const QPointF at = event->position();
  const Graphic3d_Vec2i point(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio));
  // Qt gives the angle in eighths of a degree, so a usual wheel notch of 120 arrives as 15.
  if (UpdateZoom(Aspect_ScrollDelta(point, event->angleDelta().y() / 8.0))) update();
}

void OcctView::OnSelectionChanged(const Handle(AIS_InteractiveContext) & context,
                                  const Handle(V3d_View) &) {
  // Stays 0 when the click cleared the selection. With several objects selected, the first one is
  // reported.
  int tag = 0;
  context->InitSelected();
  if (context->MoreSelected()) tag = scene_->TagOf(context->SelectedInteractive());
  if (onPicked) onPicked(tag);
}

}  // namespace korvex::app
