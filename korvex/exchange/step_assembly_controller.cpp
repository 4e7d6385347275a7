// A writing actor that asks the shape itself, not the compound's kind, whether it is the assembly.
#include "korvex/exchange/step_assembly_controller.h"

#include <STEPControl_ActorWrite.hxx>

namespace korvex::exchange {
namespace {

class AssemblyActor : public STEPControl_ActorWrite {
 public:
  explicit AssemblyActor(const TopoDS_Shape& assembly) : assembly_(assembly) {}
  Standard_Boolean IsAssembly(TopoDS_Shape& shape) const override {
    return shape.IsSame(assembly_);
  }

 private:
  TopoDS_Shape assembly_;
};

}  // namespace

StepAssemblyController::StepAssemblyController(const TopoDS_Shape& assembly) {
  myAdaptorWrite = new AssemblyActor(assembly);
}

}  // namespace korvex::exchange
