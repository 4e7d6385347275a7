// The STEP writer numbers a few entities by things outside the drawing: the colour sections come in
// the order of a map hashed by the shapes' addresses, and the assembly usages take their ids from a
// count kept by the process. This puts both into an order of the model alone, so that one drawing
// gives one text, whichever run, process or thread wrote it.
#pragma once

#include <StepData_StepModel.hxx>

namespace korvex::exchange {

// Call after the transfer, before writing; the work session's graph is stale afterwards.
void OrderStepModel(const Handle(StepData_StepModel) & model);

}  // namespace korvex::exchange
