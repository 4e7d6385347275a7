// STEP AP214 as an assembly: one product per part with its colour, layer, name (its CODE) and
// description, placed once per solid; millimetres.
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_StepModelType.hxx>
#include <Standard_Failure.hxx>
#include <StepBasic_Product.hxx>
#include <StepData_StepModel.hxx>
#include <TCollection_HAsciiString.hxx>
#include <XSControl_WorkSession.hxx>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "korvex/exchange/step_model_order.h"
#include "korvex/exchange/xcaf_document.h"
#include "korvex/io/file_write.h"
#include "korvex/io/outputs.h"

namespace korvex {
namespace {

// The translators' settings are process-wide.
std::mutex stepMutex;

// The writer names a product after its label and leaves its description empty, and two plates
// of one CODE would be told apart by nothing. So while translating, every label carries an index
// (the parts', then the assembly's, whatever the names are); the products get their names and
// descriptions from it afterwards.
constexpr std::string_view kIndexLabel = "korvex product ";

std::string IndexLabel(std::size_t i) {
  return std::string(kIndexLabel) + std::to_string(i);
}

void NameProducts(const Handle(StepData_StepModel) & model, const Assembly& assembly,
                  const std::string& assemblyName) {
  for (int i = 1; i <= model->NbEntities(); ++i) {
    Handle(StepBasic_Product) product = Handle(StepBasic_Product)::DownCast(model->Value(i));
    if (product.IsNull()) continue;
    const std::string_view label = product->Name().IsNull() ? "" : product->Name()->ToCString();
    std::size_t index = 0;
    const std::string_view digits = label.substr(std::min(kIndexLabel.size(), label.size()));
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (label.substr(0, kIndexLabel.size()) != kIndexLabel || ec != std::errc() ||
        end != digits.data() + digits.size() || index > assembly.parts.size())
      throw std::logic_error("STEP export: a product named \"" + std::string(label) +
                             "\" matches no part");
    const bool isAssembly = index == assembly.parts.size();
    const std::string& name = isAssembly ? assemblyName : assembly.parts[index].name;
    product->SetId(new TCollection_HAsciiString(name.c_str()));
    product->SetName(new TCollection_HAsciiString(name.c_str()));
    product->SetDescription(
        new TCollection_HAsciiString(isAssembly ? "" : assembly.parts[index].description.c_str()));
  }
}

}  // namespace

void exchange::WriteStep(const Assembly& assembly, const std::filesystem::path& file) {
  XcafDocumentCloser xdoc{
      MakeXcafDocument(assembly, IndexLabel(assembly.parts.size()), IndexLabel)};
  std::lock_guard lock(stepMutex);
  try {
    STEPCAFControl_Writer writer;
    Interface_Static::SetCVal("write.step.schema", "AP214IS");
    Interface_Static::SetCVal("write.step.unit", "MM");
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    writer.SetColorMode(true);
    writer.SetLayerMode(true);
    writer.SetNameMode(true);
    if (!writer.Transfer(xdoc.doc, STEPControl_AsIs))
      throw std::runtime_error(file.string() + ": the drawing could not be translated to STEP");
    NameProducts(writer.ChangeWriter().Model(), assembly, file.stem().string());
    OrderStepModel(writer.ChangeWriter().Model());
    writer.ChangeWriter().WS()->ComputeGraph(true);  // the entities were numbered again
    ReplaceFileAtomically(file, [&](const std::filesystem::path& tmp) {
      if (writer.Write(tmp.string().c_str()) != IFSelect_RetDone)
        throw std::runtime_error(file.string() + ": cannot write the STEP file");
    });
  } catch (const Standard_Failure& e) {
    throw std::runtime_error(file.string() + ": STEP export failed: " + e.GetMessageString());
  }
}

}  // namespace korvex
