// Putting the entities the STEP writer numbers by addresses or by a process-wide count into an
// order of the model alone.
#include "korvex/exchange/step_model_order.h"

#include <StepRepr_HArray1OfRepresentationItem.hxx>
#include <StepRepr_NextAssemblyUsageOccurrence.hxx>
#include <StepVisual_MechanicalDesignGeometricPresentationRepresentation.hxx>
#include <StepVisual_StyledItem.hxx>
#include <TCollection_HAsciiString.hxx>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cad/check.h"

namespace korvex::exchange {
namespace {

using Presentation = StepVisual_MechanicalDesignGeometricPresentationRepresentation;

// What a presentation styles, by the numbers of the styled items (numbered before any
// presentation, so independent of the order being fixed).
std::vector<int> StyledNumbers(const Handle(StepData_StepModel) & model,
                               const Handle(Presentation) & presentation) {
  std::vector<int> numbers;
  const Handle(StepRepr_HArray1OfRepresentationItem)& items = presentation->Items();
  if (items.IsNull()) return numbers;
  for (int i = items->Lower(); i <= items->Upper(); ++i) {
    const Handle(StepVisual_StyledItem) styled =
        Handle(StepVisual_StyledItem)::DownCast(items->Value(i));
    numbers.push_back(styled.IsNull() ? 0 : model->Number(styled->Item()));
  }
  return numbers;
}

// The presentations and everything only they refer to are added last, each with its references
// after it; they are laid out again sorted by what they style.
void OrderPresentations(const Handle(StepData_StepModel) & model) {
  const int count = model->NbEntities();
  int first = 1;
  while (first <= count && !model->Value(first)->IsKind(STANDARD_TYPE(Presentation))) ++first;
  if (first > count) return;

  std::vector<Handle(Standard_Transient)> entities;
  entities.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) entities.push_back(model->Value(i));
  std::vector<std::pair<std::vector<int>, Handle(Presentation)>> presentations;
  for (int i = first; i <= count; ++i)
    if (Handle(Presentation) p = Handle(Presentation)::DownCast(entities[i - 1]); !p.IsNull())
      presentations.emplace_back(StyledNumbers(model, p), p);
  std::stable_sort(presentations.begin(), presentations.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  model->ClearEntities();
  for (int i = 1; i < first; ++i) model->AddEntity(entities[i - 1]);
  for (const auto& [numbers, presentation] : presentations) model->AddWithRefs(presentation);
  // Anything of the tail no presentation reaches keeps its place after them, so nothing is lost.
  for (int i = first; i <= count; ++i)
    if (!model->Contains(entities[i - 1])) model->AddEntity(entities[i - 1]);
  KX_CHECK(model->NbEntities() == count, "STEP entity order: the model changed its size");
}

// From 1 in the order of the file, whatever the process wrote before.
void NumberAssemblyUsages(const Handle(StepData_StepModel) & model) {
  int id = 0;
  for (int i = 1; i <= model->NbEntities(); ++i) {
    const Handle(StepRepr_NextAssemblyUsageOccurrence) usage =
        Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(model->Value(i));
    if (!usage.IsNull()) usage->SetId(new TCollection_HAsciiString(++id));
  }
}

}  // namespace

void OrderStepModel(const Handle(StepData_StepModel) & model) {
  OrderPresentations(model);
  NumberAssemblyUsages(model);
}

}  // namespace korvex::exchange
