// The exchange module's entries: the STEP and glTF writers and the meshing for glTF, handed out
// by name.
#include "korvex/exchange/exchange_module.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <IMeshTools_Parameters.hxx>

#include "korvex/exchange/glb_writer.h"
#include "korvex/exchange/step_writer.h"

extern "C" __attribute__((visibility("default"))) void KORVEX_STEP_ENTRY(
    const korvex::Assembly& assembly, const std::filesystem::path& file) {
  korvex::exchange::WriteStep(assembly, file);
}

extern "C" __attribute__((visibility("default"))) void KORVEX_GLB_ENTRY(
    const korvex::Assembly& assembly, const std::filesystem::path& file) {
  korvex::exchange::WriteGlb(assembly, file);
}

extern "C" __attribute__((visibility("default"))) void KORVEX_MESH_ENTRY(
    const korvex::AssemblyPart& part) {
  IMeshTools_Parameters parameters;
  parameters.Deflection = 0.0002;  // metres
  parameters.Angle = 0.3;
  parameters.InParallel = false;  // the parts are meshed side by side instead
  // The same nodes, triangulated in about half the time on the plates' faces with many holes.
  parameters.MeshAlgo = IMeshTools_MeshAlgoType_Delabella;
  BRepMesh_IncrementalMesh(part.shape, parameters);
}
