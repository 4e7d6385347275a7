// The STEP translator, left to itself, writes either no compound or every compound as an
// assembly. The drawing's product structure needs one assembly, whose instances share their
// part's product, and every part written as a part, a part of several solids among them. This
// controller's writer takes only the given compound for an assembly.
#pragma once

#include <STEPControl_Controller.hxx>
#include <TopoDS_Shape.hxx>

namespace korvex::exchange {

class StepAssemblyController : public STEPControl_Controller {
 public:
  // The instances are placed only when the translator's "write.step.assembly" is on.
  explicit StepAssemblyController(const TopoDS_Shape& assembly);
};

}  // namespace korvex::exchange
