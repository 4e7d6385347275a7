// A shaded picture of the drawing from an offscreen OCCT view, the picture module's entry. The
// Debian build of OCCT renders through GLX, so an X display is needed (Xvfb will do).
#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <Image_AlienPixMap.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Quantity_Color.hxx>
#include <Standard_Failure.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "korvex/display/display_mesh.h"
#include "korvex/host/document.h"
#include "korvex/host/palette_colour.h"
#include "korvex/io/file_write.h"
#include "korvex/picture/picture_module.h"

namespace korvex {
namespace {

// Renders the drawing to an image file through a virtual X window, under one lock so that pictures
// in a process are made one after another. The exported entry forwards to Render, which opens the
// display, builds an OCCT viewer, context and view, and turns each solid into a coloured shape
// with black edges. The shapes are meshed, then displayed, fitted and drawn together, and the
// pixels reach the file by an atomic replacement.
std::mutex pictureMutex;

// Matches at the start of the code only: the prefix "12" takes "12_A" but not "A12". An empty
// prefix is skipped, since it would match every code, and a solid without a code stays opaque.
bool SeeThrough(const SolidEntity& solid, const PictureOptions& options) {
  const std::string* code = solid.Code();
  if (code == nullptr) return false;
  for (const std::string& prefix : options.seeThroughCodes)
    if (!prefix.empty() && code->rfind(prefix, 0) == 0) return true;
  return false;
}

// The options are checked and DISPLAY is set (the caller's part).
void Render(const Document& doc, const std::filesystem::path& file, const PictureOptions& options) {
  const int width = options.width;
  const int height = options.height;
  const char* display = std::getenv("DISPLAY");
  std::lock_guard lock(pictureMutex);
  Handle(Aspect_DisplayConnection) connection;
  try {
    // This has its own try so that a display that cannot be opened is told apart, as
    // NoDisplayError, from a failure in rendering.
    connection = new Aspect_DisplayConnection();
  } catch (const Standard_Failure& e) {
    throw NoDisplayError(file.string() + ": no picture: cannot open the X display \"" + display +
                         "\" (" + e.GetMessageString() + ")");
  }
  try {
    Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(connection, false);
    Handle(V3d_Viewer) viewer = new V3d_Viewer(driver);
    viewer->SetDefaultLights();
    viewer->SetLightOn();
    Handle(AIS_InteractiveContext) context = new AIS_InteractiveContext(viewer);
    Handle(Xw_Window) window = new Xw_Window(connection, "korvex picture", 0, 0, width, height);
    // A virtual window is not mapped, so nothing appears on the user's screen.
    window->SetVirtual(true);
    Handle(V3d_View) view = viewer->CreateView();
    view->SetWindow(window);
    view->SetBackgroundColor(Quantity_Color(1, 1, 1, Quantity_TOC_RGB));
    view->SetProj(V3d_XposYnegZpos);
    std::vector<Handle(AIS_Shape)> shapes;
    for (const SolidPtr& s : doc.Solids()) {
      Handle(AIS_Shape) shape = new AIS_Shape(s->shape);
      shape->SetColor(PaletteColour(s->colour));
      shape->Attributes()->SetFaceBoundaryDraw(true);
      shape->Attributes()->SetFaceBoundaryAspect(
          new Prs3d_LineAspect(Quantity_Color(0, 0, 0, Quantity_TOC_RGB), Aspect_TOL_SOLID, 1.0));
      if (SeeThrough(*s, options)) shape->SetTransparency(options.transparency);
      // Linked now, as displaying would link it: the mesh made before display is the one it wants.
      shape->Attributes()->Link(context->DefaultDrawer());
      shapes.push_back(shape);
    }
    display::MeshForDisplay(shapes);
    // The false holds back a viewer update per shape; the Redraw below draws them together.
    // Fitting comes after this loop because it measures what is displayed.
    for (const Handle(AIS_Shape) & shape : shapes) context->Display(shape, AIS_Shaded, -1, false);
    view->FitAll(0.05, false);
    view->Redraw();
    Image_AlienPixMap image;
    if (!view->ToPixMap(image, width, height))
      throw std::runtime_error(file.string() + ": the view could not be rendered");
    // The picture is written to the temporary path handed to the callback, yet the errors name the
    // file the caller asked for.
    ReplaceFileAtomically(file, [&](const std::filesystem::path& tmp) {
      if (!image.Save(TCollection_AsciiString(tmp.string().c_str())))
        throw std::runtime_error(file.string() + ": cannot write the picture");
    });
    context->RemoveAll(false);
    view->Remove();
  } catch (const Standard_Failure& e) {
    // Only OCCT's own exceptions are translated here; a runtime_error thrown above passes through
    // with its text unchanged.
    throw std::runtime_error(file.string() + ": rendering failed: " + e.GetMessageString());
  }
}

}  // namespace
}  // namespace korvex

extern "C" __attribute__((visibility("default"))) void KORVEX_PICTURE_ENTRY(
    const korvex::Document& doc, const std::filesystem::path& file,
    const korvex::PictureOptions& options) {
  korvex::Render(doc, file, options);
}
