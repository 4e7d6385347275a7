// STEP and glTF, and the meshing the glTF file is made from, through the exchange module.
#include "korvex/io/assembly_writers.h"

#include <stdexcept>
#include <string>

#include "korvex/exchange/exchange_module.h"
#include "korvex/host/document.h"
#include "korvex/io/host_module.h"
#include "korvex/io/outputs.h"

namespace korvex {
namespace {

// Resolves the three function pointers of the exchange module and passes each meshing or writing
// call on to them. The pointers are looked up once, on first use, and kept for the life of the
// process, a failed lookup included. The whole-drawing calls keep a fixed order: finish the
// waiting cuts, make the assembly, mesh its parts (glTF only), write.
struct ExchangeEntries {
  AssemblyWriter step = nullptr, glb = nullptr;
  PartMesher mesh = nullptr;
  std::string error;
};

const ExchangeEntries& Entries() {
  static const ExchangeEntries entries = [] {
    ExchangeEntries e;
    e.step = reinterpret_cast<AssemblyWriter>(
        HostModuleEntry(KORVEX_EXCHANGE_MODULE, KORVEX_NAME_OF(KORVEX_STEP_ENTRY), e.error));
    // Each entry is looked up only after the one before it was found, so error keeps the first
    // failure, and a non-null mesh proves that step and glb are set too.
    if (e.step)
      e.glb = reinterpret_cast<AssemblyWriter>(
          HostModuleEntry(KORVEX_EXCHANGE_MODULE, KORVEX_NAME_OF(KORVEX_GLB_ENTRY), e.error));
    if (e.glb)
      e.mesh = reinterpret_cast<PartMesher>(
          HostModuleEntry(KORVEX_EXCHANGE_MODULE, KORVEX_NAME_OF(KORVEX_MESH_ENTRY), e.error));
    return e;
  }();
  return entries;
}

// The entries come as a set: when one is missing, none is handed out.
const ExchangeEntries& Loaded(const std::string& what) {
  const ExchangeEntries& entries = Entries();
  if (entries.mesh == nullptr)
    throw std::runtime_error(what + ": the exchange module cannot be loaded: " + entries.error);
  return entries;
}

}  // namespace

void LoadExchangeModule() {
  Entries();
}

void MeshPart(const AssemblyPart& part) {
  Loaded("part " + part.name).mesh(part);
}

void WriteStepAssembly(const Assembly& assembly, const std::filesystem::path& file) {
  Loaded(file.string()).step(assembly, file);
}

void WriteGlbAssembly(const Assembly& assembly, const std::filesystem::path& file) {
  Loaded(file.string()).glb(assembly, file);
}

void WriteStep(const Document& doc, const std::filesystem::path& file) {
  doc.FinishPendingWork();
  WriteStepAssembly(MakeAssembly(doc), file);
}

void WriteGlb(const Document& doc, const std::filesystem::path& file) {
  doc.FinishPendingWork();
  Assembly assembly = MakeAssembly(doc);
  // The triangles land on this assembly's own shapes, so the same object must go on to the writer.
  for (const AssemblyPart& part : assembly.parts) MeshPart(part);
  WriteGlbAssembly(assembly, file);
}

}  // namespace korvex
