// The exchange module's STEP writer: the drawing's product structure (io/assembly.h) as one STEP
// AP214 assembly, written with the kernel's STEP translator alone.
#pragma once

#include <filesystem>

#include "korvex/io/assembly.h"

namespace korvex::exchange {

// io/assembly_writers.h says how it may run beside the glTF writer.
void WriteStep(const Assembly& assembly, const std::filesystem::path& file);

}  // namespace korvex::exchange
