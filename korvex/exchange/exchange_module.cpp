// The exchange module's entries: the STEP and glTF writers, handed out by name.
#include "korvex/exchange/exchange_module.h"

#include "korvex/exchange/xcaf_document.h"

extern "C" __attribute__((visibility("default"))) void KORVEX_STEP_ENTRY(
    const korvex::Assembly& assembly, const std::filesystem::path& file) {
  korvex::exchange::WriteStep(assembly, file);
}

extern "C" __attribute__((visibility("default"))) void KORVEX_GLB_ENTRY(
    const korvex::Assembly& assembly, const std::filesystem::path& file) {
  korvex::exchange::WriteGlb(assembly, file);
}
