// The move procedure and ReadAllSolids, step by step as the buttons run them.
#include "demo/mould_moves.h"

#include "cad/cad.h"
#include "platform/com/class_table.h"

namespace parvane {

namespace names = cad::classes;

bool ReadAllSolids(cad::CadList& Lista, std::int16_t& Nsol) {
  auto modeller = com::Create<cad::SolidModeller>(names::kSolidModeller);
  modeller->LoadAllSolids();
  if (modeller->Status() != 0) {
    modeller->ClearStatus();
    return false;
  }
  auto solids = modeller->Solids();
  Nsol = static_cast<std::int16_t>(solids->Count());
  Lista.Init(2, cad::kListSolids);
  for (int i = 1; i <= Nsol; ++i) Lista.Add(solids->Item(i));
  return true;
}

void MoveInjectionHalf(const MoveRow& row) {
  auto system = com::Create<cad::CadSystem>(names::kCadSystem);
  system->SetEnabled(-1);

  auto modeller = com::Create<cad::SolidModeller>(names::kSolidModeller);
  modeller->LoadAllSolids();

  auto direction = com::Create<cad::CadVector>(names::kCadVector);
  direction->Set(row.direction[0], row.direction[1], row.direction[2]);
  std::shared_ptr<cad::CadPoint> axisPoint;
  if (row.kind == MoveKind::Rotate) {
    axisPoint = com::Create<cad::CadPoint>(names::kCadPoint);
    axisPoint->Set(row.axisPoint[0], row.axisPoint[1], row.axisPoint[2]);
  }

  auto selection = com::Create<cad::CadList>(names::kCadList);
  selection->Init(10, cad::kListSolids);
  auto Lista = com::Create<cad::CadList>(names::kCadList);
  Lista->Init(10, cad::kListSolids);

  std::int16_t Nsol = 0;
  ReadAllSolids(*Lista, Nsol);  // its result and Nsol are not needed: Lista says it all

  const std::int16_t injection = system->LayerIndex(kInjectionLayer);

  // Lista and the step-2 modeller's Solids come from two loads of the same drawing and hold the
  // solids in the same order.
  const int count = Lista->Count();
  for (int i = 1; i <= count; ++i) {
    auto solid = Lista->ItemAs<cad::Solid>(i);
    solid->Fetch();
    if (solid->Style()->IsOnLayer(injection) == 1) selection->Add(modeller->Solids()->Item(i));
  }

  if (row.kind == MoveKind::Rotate)
    modeller->Rotate(*selection, *direction, *axisPoint, row.amount);
  else
    modeller->Translate(*selection, *direction, row.amount);

  system->Redraw();
}

}  // namespace parvane
