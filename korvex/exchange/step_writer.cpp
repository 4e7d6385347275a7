// STEP AP214 as an assembly: one product per part with its colour, layer, name (its CODE) and
// description, placed once per solid; millimetres.
#include "korvex/exchange/step_writer.h"

#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_StepModelType.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <StepBasic_Product.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepBasic_ProductDefinitionFormation.hxx>
#include <StepData_Protocol.hxx>
#include <StepData_StepModel.hxx>
#include <StepData_StepWriter.hxx>
#include <StepRepr_ItemDefinedTransformation.hxx>
#include <StepRepr_NextAssemblyUsageOccurrence.hxx>
#include <StepRepr_ProductDefinitionShape.hxx>
#include <StepRepr_PropertyDefinition.hxx>
#include <StepRepr_Representation.hxx>
#include <StepRepr_RepresentationRelationshipWithTransformation.hxx>
#include <StepRepr_Transformation.hxx>
#include <StepShape_ContextDependentShapeRepresentation.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopoDS_Compound.hxx>
#include <TransferBRep.hxx>
#include <TransferBRep_ShapeMapper.hxx>
#include <Transfer_FinderProcess.hxx>
#include <XSControl_TransferWriter.hxx>
#include <XSControl_WorkSession.hxx>

#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "cad/check.h"
#include "korvex/exchange/kernel_messages.h"
#include "korvex/exchange/step_assembly_controller.h"
#include "korvex/exchange/step_presentation.h"
#include "korvex/io/file_write.h"

namespace korvex::exchange {
namespace {

// The translators' settings are process-wide.
std::mutex stepMutex;

Handle(TCollection_HAsciiString) Text(const std::string& text) {
  return new TCollection_HAsciiString(text.c_str());
}

// A translated model and what writes its text. The model lives as long as its work session, which
// empties it when it goes.
struct StepModel {
  Handle(XSControl_WorkSession) session;
  Handle(StepData_StepModel) model;
  Handle(StepData_Protocol) protocol;
};

// The product the translator made for a shape where it stands in its own frame, and its shape.
Handle(StepShape_ShapeDefinitionRepresentation)
    ProductShapeOf(const Handle(Transfer_FinderProcess) & finder, const TopoDS_Shape& shape) {
  Handle(StepShape_ShapeDefinitionRepresentation) sdr;
  finder->FindTypedTransient(TransferBRep::ShapeMapper(finder, shape),
                             STANDARD_TYPE(StepShape_ShapeDefinitionRepresentation), sdr);
  return sdr;
}

Handle(StepBasic_ProductDefinition)
    DefinitionOf(const Handle(StepShape_ShapeDefinitionRepresentation) & sdr) {
  const Handle(StepRepr_PropertyDefinition) shapeOf =
      sdr.IsNull() ? nullptr : sdr->Definition().PropertyDefinition();
  return shapeOf.IsNull() ? nullptr : shapeOf->Definition().ProductDefinition();
}

void SetProduct(const Handle(StepBasic_ProductDefinition) & definition, const std::string& name,
                const std::string& description) {
  if (definition.IsNull() || definition->Formation().IsNull() ||
      definition->Formation()->OfProduct().IsNull())
    throw std::logic_error("STEP export: " + name + " has no product");
  const Handle(StepBasic_Product) product = definition->Formation()->OfProduct();
  product->SetId(Text(name));
  product->SetName(Text(name));
  product->SetDescription(Text(description));
}

// The assembly's usages of its parts, in the order of its components. The translator places
// component k by item k + 1 of the assembly's representation (item 0 is the origin), which tells
// the usages apart where one part is placed many times.
std::vector<Handle(StepRepr_NextAssemblyUsageOccurrence)> UsagesOf(
    const Handle(StepData_StepModel) & model,
    const Handle(StepShape_ShapeDefinitionRepresentation) & assembly, std::size_t components) {
  const Handle(StepRepr_Representation) placements = assembly->UsedRepresentation();
  KX_CHECK(!placements.IsNull() && placements->NbItems() == static_cast<int>(components) + 1,
           "STEP export: the assembly's placements are not one per solid");
  std::map<const Standard_Transient*, std::size_t> componentOf;
  for (std::size_t k = 0; k < components; ++k)
    componentOf[placements->ItemsValue(static_cast<int>(k) + 2).get()] = k;
  std::vector<Handle(StepRepr_NextAssemblyUsageOccurrence)> usages(components);
  for (int i = 1; i <= model->NbEntities(); ++i) {
    const Handle(StepShape_ContextDependentShapeRepresentation) placement =
        Handle(StepShape_ContextDependentShapeRepresentation)::DownCast(model->Value(i));
    if (placement.IsNull()) continue;
    const Handle(StepRepr_RepresentationRelationshipWithTransformation) moved =
        Handle(StepRepr_RepresentationRelationshipWithTransformation)::DownCast(
            placement->RepresentationRelation());
    const Handle(StepRepr_ItemDefinedTransformation) by =
        moved.IsNull() ? nullptr : moved->TransformationOperator().ItemDefinedTransformation();
    const auto k = by.IsNull() ? componentOf.end() : componentOf.find(by->TransformItem2().get());
    KX_CHECK(k != componentOf.end() && usages[k->second].IsNull() &&
                 !placement->RepresentedProductRelation().IsNull(),
             "STEP export: a placement is none of the assembly's components");
    usages[k->second] = Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(
        placement->RepresentedProductRelation()->Definition().ProductDefinitionRelationship());
  }
  return usages;
}

// The translator names every product after itself and numbers the usages by a count kept by the
// process; the parts' own names and descriptions and a count of this file replace them. Two parts
// of one CODE stay two products: each is found by its own shape.
void NameProducts(const StepModel& step, const Assembly& assembly, const TopoDS_Shape& root,
                  const std::string& assemblyName) {
  const Handle(Transfer_FinderProcess)& finder = step.session->TransferWriter()->FinderProcess();
  const Handle(StepShape_ShapeDefinitionRepresentation) whole = ProductShapeOf(finder, root);
  SetProduct(DefinitionOf(whole), assemblyName, "");
  std::vector<Handle(StepBasic_ProductDefinition)> parts;
  for (const AssemblyPart& part : assembly.parts) {
    parts.push_back(DefinitionOf(ProductShapeOf(finder, part.shape)));
    SetProduct(parts.back(), part.name, part.description);
  }
  const auto usages = UsagesOf(step.model, whole, assembly.instances.size());
  for (std::size_t i = 0; i < usages.size(); ++i) {
    const AssemblyInstance& instance = assembly.instances[i];
    KX_CHECK(
        !usages[i].IsNull() && usages[i]->RelatedProductDefinition() == parts.at(instance.part),
        "STEP export: a usage of the assembly places another part than its solid's");
    usages[i]->SetId(Text(std::to_string(i + 1)));
    usages[i]->SetName(Text(instance.name));
  }
}

TopoDS_Compound Placed(const Assembly& assembly) {
  TopoDS_Compound root;
  BRep_Builder builder;
  builder.MakeCompound(root);
  for (const AssemblyInstance& instance : assembly.instances)
    builder.Add(root,
                assembly.parts.at(instance.part).shape.Moved(TopLoc_Location(instance.placement)));
  return root;
}

// The writer and its maps from the shapes to their entities are let go on return, before the
// text is made, which with the model is then the most memory held.
StepModel Translated(const Assembly& assembly, const std::filesystem::path& file) {
  QuietKernelMessages();
  const TopoDS_Compound root = Placed(assembly);
  STEPControl_Writer writer;
  writer.WS()->SetController(new StepAssemblyController(root));
  Interface_Static::SetCVal("write.step.schema", "AP214IS");
  Interface_Static::SetCVal("write.step.unit", "MM");
  Interface_Static::SetCVal("xstep.cascade.unit", "M");
  Interface_Static::SetIVal("write.step.assembly", 1);
  StepModel step{writer.WS(), writer.Model(true), nullptr};
  if (writer.Transfer(root, STEPControl_AsIs) != IFSelect_RetDone)
    throw std::runtime_error(file.string() + ": the drawing could not be translated to STEP");
  step.protocol = Handle(StepData_Protocol)::DownCast(step.session->Protocol());
  KX_CHECK(!step.model.IsNull() && !step.protocol.IsNull(),
           "STEP export: the writer has no STEP model");
  NameProducts(step, assembly, root, file.stem().string());
  AddColoursAndLayers(step.session, assembly);
  step.session->TransferWriter()->FinderProcess()->Clear();
  return step;
}

// What the writer's own Write does for a model of one file, without the work session's sending:
// that would first build the graph of the entities and a copy map of them, neither of which the
// text needs.
void WriteText(const StepModel& step, const std::filesystem::path& file) {
  StepData_StepWriter text(step.model);
  text.SendModel(step.protocol);
  ReplaceFileAtomically(file, [&](const std::filesystem::path& tmp) {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !text.Print(out) || !out.flush())
      throw std::runtime_error(file.string() + ": cannot write the STEP file");
  });
}

}  // namespace

void WriteStep(const Assembly& assembly, const std::filesystem::path& file) {
  std::lock_guard lock(stepMutex);
  try {
    const StepModel step = Translated(assembly, file);
    WriteText(step, file);
  } catch (const Standard_Failure& e) {
    throw std::runtime_error(file.string() + ": STEP export failed: " + e.GetMessageString());
  }
}

}  // namespace korvex::exchange
