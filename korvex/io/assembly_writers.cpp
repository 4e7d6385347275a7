// STEP and glTF through the exchange module, and the meshing the glTF file is made from.
#include "korvex/io/assembly_writers.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <IMeshTools_Parameters.hxx>

#include <stdexcept>
#include <string>

#include "korvex/exchange/exchange_module.h"
#include "korvex/host/document.h"
#include "korvex/io/host_module.h"
#include "korvex/io/outputs.h"

#define KORVEX_STRING(x) #x
#define KORVEX_NAME_OF(x) KORVEX_STRING(x)

namespace korvex {
namespace {

struct ExchangeEntries {
  AssemblyWriter step = nullptr, glb = nullptr;
  std::string error;
};

const ExchangeEntries& Entries() {
  static const ExchangeEntries entries = [] {
    ExchangeEntries e;
    e.step = reinterpret_cast<AssemblyWriter>(
        HostModuleEntry(KORVEX_EXCHANGE_MODULE, KORVEX_NAME_OF(KORVEX_STEP_ENTRY), e.error));
    if (e.step)
      e.glb = reinterpret_cast<AssemblyWriter>(
          HostModuleEntry(KORVEX_EXCHANGE_MODULE, KORVEX_NAME_OF(KORVEX_GLB_ENTRY), e.error));
    return e;
  }();
  return entries;
}

AssemblyWriter Writer(AssemblyWriter ExchangeEntries::*which, const std::filesystem::path& file) {
  const ExchangeEntries& entries = Entries();
  if (entries.*which == nullptr)
    throw std::runtime_error(file.string() +
                             ": the exchange module cannot be loaded: " + entries.error);
  return entries.*which;
}

}  // namespace

void MeshPart(const AssemblyPart& part) {
  IMeshTools_Parameters parameters;
  parameters.Deflection = 0.0002;  // metres
  parameters.Angle = 0.3;
  parameters.InParallel = false;  // the parts are meshed side by side instead
  // The same nodes, triangulated in about half the time on the plates' faces with many holes.
  parameters.MeshAlgo = IMeshTools_MeshAlgoType_Delabella;
  BRepMesh_IncrementalMesh(part.shape, parameters);
}

void WriteStepAssembly(const Assembly& assembly, const std::filesystem::path& file) {
  Writer(&ExchangeEntries::step, file)(assembly, file);
}

void WriteGlbAssembly(const Assembly& assembly, const std::filesystem::path& file) {
  Writer(&ExchangeEntries::glb, file)(assembly, file);
}

void WriteStep(const Document& doc, const std::filesystem::path& file) {
  doc.FinishPendingWork();
  WriteStepAssembly(MakeAssembly(doc), file);
}

void WriteGlb(const Document& doc, const std::filesystem::path& file) {
  doc.FinishPendingWork();
  Assembly assembly = MakeAssembly(doc);
  for (const AssemblyPart& part : assembly.parts) MeshPart(part);
  WriteGlbAssembly(assembly, file);
}

}  // namespace korvex
