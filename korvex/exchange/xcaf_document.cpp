// Building the XCAF document of a drawing's product structure.
#include "korvex/exchange/xcaf_document.h"

#include <Quantity_Color.hxx>
#include <TDF_Label.hxx>
#include <TDataStd_Name.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_LayerTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include "korvex/exchange/kernel_messages.h"
#include "korvex/host/palette.h"

namespace korvex {
namespace {

// The flag has the bytes read as UTF-8; without it each byte of a multi-byte letter would become a
// character of its own.
void SetName(const TDF_Label& label, const std::string& name) {
  TDataStd_Name::Set(label, TCollection_ExtendedString(name.c_str(), true));
}

}  // namespace

// The application keeps its own record of open documents, so dropping the handle alone would not
// close this one.
XcafDocumentCloser::~XcafDocumentCloser() {
  if (!doc.IsNull()) XCAFApp_Application::GetApplication()->Close(doc);
}

Handle(TDocStd_Document) MakeXcafDocument(const Assembly& assembly, const std::string& name) {
  QuietKernelMessages();
  Handle(TDocStd_Document) xdoc;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", xdoc);
  XCAFDoc_DocumentTool::SetLengthUnit(xdoc, 1.0);  // metres
  Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(xdoc->Main());
  Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(xdoc->Main());
  Handle(XCAFDoc_LayerTool) layers = XCAFDoc_DocumentTool::LayerTool(xdoc->Main());
  std::vector<TDF_Label> parts;
  for (std::size_t i = 0; i < assembly.parts.size(); ++i) {
    const AssemblyPart& p = assembly.parts[i];
    // With false, a part that is a compound of several solids stays one shape instead of being
    // split into an assembly of components.
    const TDF_Label part = shapes->AddShape(p.shape, false);
    SetName(part, p.name);
    const Rgb rgb = PaletteRgb(p.colour);
    // Channels of 0 to 255 become 0 to 1 and are declared sRGB, which the kernel converts to its
    // linear values: 128 gives 0.502, kept as about 0.216.
    const Quantity_Color colour(rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0, Quantity_TOC_sRGB);
    colours->SetColor(part, colour, XCAFDoc_ColorGen);
    colours->SetColor(part, colour, XCAFDoc_ColorSurf);
    // The STEP writer drops layers given to instances: the part carries its solids' layer.
    if (!p.layer.empty()) layers->SetLayer(part, TCollection_ExtendedString(p.layer.c_str(), true));
    // Labels are kept in part order, so an instance's part index finds its label below.
    parts.push_back(part);
  }
  // An empty label, which becomes the assembly once components are added to it.
  const TDF_Label root = shapes->NewShape();
  SetName(root, name);
  for (const AssemblyInstance& instance : assembly.instances) {
    // Two instances of one part make two components that refer to the same label; an index out of
    // range throws.
    const TDF_Label component =
        shapes->AddComponent(root, parts.at(instance.part), TopLoc_Location(instance.placement));
    SetName(component, instance.name);
  }
  // Adding components does not refresh the root's own compound; this rebuilds it from them.
  shapes->UpdateAssemblies();
  return xdoc;
}

}  // namespace korvex
