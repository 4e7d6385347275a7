// STEP AP214 as an assembly: one product per part with its colour, layer, name (its CODE) and
// description, placed once per solid; millimetres.
#include <Interface_Static.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_StepModelType.hxx>
#include <Standard_Failure.hxx>
#include <StepBasic_Product.hxx>
#include <StepData_Protocol.hxx>
#include <StepData_StepModel.hxx>
#include <StepData_StepWriter.hxx>
#include <TCollection_HAsciiString.hxx>
#include <Transfer_FinderProcess.hxx>
#include <XSControl_TransferWriter.hxx>
#include <XSControl_WorkSession.hxx>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "cad/check.h"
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

// A translated model and what writes its text. The model lives as long as its work session, which
// empties it when it goes.
struct StepModel {
  Handle(XSControl_WorkSession) session;
  Handle(StepData_StepModel) model;
  Handle(StepData_Protocol) protocol;
};

// The writer, its maps from the shapes to their entities and the XCAF document are let go on
// return, before the text is made, which with the model is then the most memory held.
StepModel Translated(const Assembly& assembly, const std::filesystem::path& file) {
  XcafDocumentCloser xdoc{
      MakeXcafDocument(assembly, IndexLabel(assembly.parts.size()), IndexLabel)};
  STEPCAFControl_Writer writer;
  Interface_Static::SetCVal("write.step.schema", "AP214IS");
  Interface_Static::SetCVal("write.step.unit", "MM");
  Interface_Static::SetCVal("xstep.cascade.unit", "M");
  writer.SetColorMode(true);
  writer.SetLayerMode(true);
  writer.SetNameMode(true);
  if (!writer.Transfer(xdoc.doc, STEPControl_AsIs))
    throw std::runtime_error(file.string() + ": the drawing could not be translated to STEP");
  StepModel step{writer.ChangeWriter().WS(), writer.ChangeWriter().Model(),
                 Handle(StepData_Protocol)::DownCast(writer.ChangeWriter().WS()->Protocol())};
  KX_CHECK(!step.model.IsNull() && !step.protocol.IsNull(),
           "STEP export: the writer has no STEP model");
  NameProducts(step.model, assembly, file.stem().string());
  exchange::OrderStepModel(step.model);
  step.session->TransferWriter()->FinderProcess()->Clear();
  return step;
}

// What the writer's own Write does for a model of one file, without the work session's sending:
// that would first build the graph of the entities again (their order changed after the
// transfer) and a copy map of them, neither of which the text needs.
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

void exchange::WriteStep(const Assembly& assembly, const std::filesystem::path& file) {
  std::lock_guard lock(stepMutex);
  try {
    const StepModel step = Translated(assembly, file);
    WriteText(step, file);
  } catch (const Standard_Failure& e) {
    throw std::runtime_error(file.string() + ": STEP export failed: " + e.GetMessageString());
  }
}

}  // namespace korvex
