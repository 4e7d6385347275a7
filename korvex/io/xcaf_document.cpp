// Building the XCAF document of a drawing.
#include "korvex/io/xcaf_document.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Quantity_Color.hxx>
#include <TDF_Label.hxx>
#include <TDataStd_Name.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_LayerTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <mutex>
#include <set>

#include "korvex/host/palette.h"

namespace korvex {

void QuietKernelMessages() {
  static std::once_flag once;
  std::call_once(once, [] {
    const Handle(Message_Messenger)& messenger = Message::DefaultMessenger();
    messenger->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  });
}

std::string PartName(const SolidEntity& solid) {
  if (const std::string* code = solid.Code()) return *code;
  return "solid " + std::to_string(solid.tag);
}

XcafDocumentCloser::~XcafDocumentCloser() {
  if (!doc.IsNull()) XCAFApp_Application::GetApplication()->Close(doc);
}

Handle(TDocStd_Document) MakeXcafDocument(const Document& doc, bool meshed) {
  QuietKernelMessages();
  Handle(TDocStd_Document) xdoc;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", xdoc);
  XCAFDoc_DocumentTool::SetLengthUnit(xdoc, 1.0);  // metres
  Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(xdoc->Main());
  Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(xdoc->Main());
  Handle(XCAFDoc_LayerTool) layers = XCAFDoc_DocumentTool::LayerTool(xdoc->Main());
  // Copies share their geometry with the original; the writers would merge such solids into one
  // part, so every solid after the first of a geometry gets its own.
  std::set<const TopoDS_TShape*> added;
  for (const SolidPtr& s : doc.Solids()) {
    TopoDS_Shape shape = s->shape;
    // A moved solid carries its move as a location; the writers would make it an instance of an
    // unplaced part and lose its style there, so the move goes into the geometry.
    if (!shape.Location().IsIdentity())
      shape = BRepBuilderAPI_Transform(shape.Located(TopLoc_Location()),
                                       shape.Location().Transformation(), true)
                  .Shape();
    else if (!added.insert(shape.TShape().get()).second)
      shape = BRepBuilderAPI_Copy(shape).Shape();
    // In parallel over the faces: the same triangles as one face after another.
    if (meshed) BRepMesh_IncrementalMesh(shape, 0.0002, false, 0.3, true);
    const TDF_Label part = shapes->AddShape(shape, false);
    TDataStd_Name::Set(part, TCollection_ExtendedString(PartName(*s).c_str(), true));
    const Rgb rgb = PaletteRgb(s->colour);
    const Quantity_Color colour(rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0, Quantity_TOC_sRGB);
    colours->SetColor(part, colour, XCAFDoc_ColorGen);
    colours->SetColor(part, colour, XCAFDoc_ColorSurf);
    const std::string layer = doc.LayerName(s->layer);
    if (!layer.empty()) layers->SetLayer(part, TCollection_ExtendedString(layer.c_str(), true));
  }
  return xdoc;
}

}  // namespace korvex
