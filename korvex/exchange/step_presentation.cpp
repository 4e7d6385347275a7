// Styles and layer assignments of the parts' solids, made with the STEP translator's own tools.
#include "korvex/exchange/step_presentation.h"

#include <Quantity_Color.hxx>
#include <STEPConstruct.hxx>
#include <STEPConstruct_DataMapOfAsciiStringTransient.hxx>
#include <STEPConstruct_DataMapOfPointTransient.hxx>
#include <STEPConstruct_Styles.hxx>
#include <StepData_StepModel.hxx>
#include <StepRepr_RepresentationItem.hxx>
#include <StepVisual_Colour.hxx>
#include <StepVisual_HArray1OfLayeredItem.hxx>
#include <StepVisual_LayeredItem.hxx>
#include <StepVisual_MechanicalDesignGeometricPresentationRepresentation.hxx>
#include <StepVisual_PresentationLayerAssignment.hxx>
#include <StepVisual_PresentationStyleAssignment.hxx>
#include <StepVisual_StyledItem.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopoDS_Iterator.hxx>
#include <Transfer_FinderProcess.hxx>
#include <XSControl_TransferWriter.hxx>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "korvex/host/palette_colour.h"

namespace korvex::exchange {
namespace {

using Items = std::vector<Handle(StepRepr_RepresentationItem)>;

// A part of one solid is one item; a part of several solids is an item per solid.
void AddItems(const Handle(Transfer_FinderProcess) & finder, const TopoDS_Shape& shape,
              Items& items) {
  // A shape the finder knows is taken whole and its children are not visited; only an unmapped
  // shape, such as a compound, is opened. If nothing below it is mapped either, the recursion adds
  // nothing and the list stays as it was.
  if (Handle(StepRepr_RepresentationItem) item = STEPConstruct::FindEntity(finder, shape);
      !item.IsNull()) {
    items.push_back(item);
    return;
  }
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) AddItems(finder, it.Value(), items);
}

// Entry i of items must hold the items of part i, since names and items are paired by index alone.
void AddLayers(const Handle(StepData_StepModel) & model, const Assembly& assembly,
               const std::vector<Items>& items) {
  std::vector<std::pair<std::string, Items>> layers;  // in the order of their first part
  for (std::size_t i = 0; i < assembly.parts.size(); ++i) {
    const std::string& name = assembly.parts[i].layer;
    if (name.empty()) continue;
    // Layers A, B, A on parts 0, 1 and 2 give two entries: A with the items of parts 0 and 2, then
    // B with those of part 1. A sorted or hashed map would lose this order of first use.
    auto layer =
        std::find_if(layers.begin(), layers.end(), [&](const auto& l) { return l.first == name; });
    // The insertion may reallocate the vector, so the iterator it returns replaces the old one.
    if (layer == layers.end()) layer = layers.insert(layers.end(), {name, {}});
    layer->second.insert(layer->second.end(), items[i].begin(), items[i].end());
  }
  for (const auto& [name, solids] : layers) {
    // The kernel's array runs from 1 to its size, hence the i + 1 below. A layer is never empty
    // here, as the caller refuses a part without items.
    Handle(StepVisual_HArray1OfLayeredItem) assigned =
        new StepVisual_HArray1OfLayeredItem(1, static_cast<int>(solids.size()));
    for (std::size_t i = 0; i < solids.size(); ++i) {
      StepVisual_LayeredItem item;
      item.SetValue(solids[i]);
      assigned->SetValue(static_cast<int>(i) + 1, item);
    }
    Handle(StepVisual_PresentationLayerAssignment) assignment =
        new StepVisual_PresentationLayerAssignment;
    assignment->Init(new TCollection_HAsciiString(name.c_str()),
                     new TCollection_HAsciiString("visible"), assigned);
    // Adds the assignment with what it refers to; solids already in the model are not added twice.
    model->AddWithRefs(assignment);
  }
}

// Each presentation goes into the model with everything it refers to right after it.
void AddColours(const Handle(StepData_StepModel) & model, STEPConstruct_Styles& styles,
                const Assembly& assembly, const std::vector<Items>& items) {
  // One colour entity per colour, whichever parts share it.
  STEPConstruct_DataMapOfAsciiStringTransient predefined;
  STEPConstruct_DataMapOfPointTransient rgb;
  for (std::size_t i = 0; i < assembly.parts.size(); ++i) {
    const AssemblyPart& part = assembly.parts[i];
    // Both maps live outside the loop because EncodeColor looks there for an entity made earlier
    // before it creates one.
    const Handle(StepVisual_Colour) colour =
        STEPConstruct_Styles::EncodeColor(PaletteColour(part.colour), predefined, rgb);
    // The tool gathers styles until cleared; without this, each presentation would also hold the
    // styles of the parts before it.
    styles.ClearStyles();
    for (const Handle(StepRepr_RepresentationItem) & item : items[i])
      styles.AddStyle(item, styles.MakeColorPSA(item, colour, colour, nullptr, 0.0), nullptr);
    Handle(StepVisual_MechanicalDesignGeometricPresentationRepresentation) presentation;
    // Relies on the part's shape still being mapped in the session's finder process, from which
    // its context is found.
    if (!styles.CreateMDGPR(styles.FindContext(part.shape), presentation))
      throw std::logic_error("STEP export: part " + part.name + " has no presentation");
    model->AddWithRefs(presentation);
  }
}

}  // namespace

void AddColoursAndLayers(const Handle(XSControl_WorkSession) & session, const Assembly& assembly) {
  const Handle(Transfer_FinderProcess)& finder = session->TransferWriter()->FinderProcess();
  // One list per part, in the order of the parts; both passes below index it the same way.
  std::vector<Items> items(assembly.parts.size());
  for (std::size_t i = 0; i < assembly.parts.size(); ++i) {
    const AssemblyPart& part = assembly.parts[i];
    AddItems(finder, part.shape, items[i]);
    // Checked for every part before anything is added, so a missing translation stops the export
    // with the model still untouched by this function.
    if (items[i].empty())
      throw std::logic_error("STEP export: part " + part.name + " was not translated");
  }
  const Handle(StepData_StepModel) model = Handle(StepData_StepModel)::DownCast(session->Model());
  AddLayers(model, assembly, items);
  STEPConstruct_Styles styles(session);
  AddColours(model, styles, assembly, items);
}

}  // namespace korvex::exchange
