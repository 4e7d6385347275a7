// The exchange module's glTF writer: a drawing's product structure (io/assembly.h) with its parts
// already meshed (the module's mesher) as one binary glTF file.
#pragma once

#include <filesystem>

#include "korvex/io/assembly.h"

namespace korvex::exchange {

// Throws std::runtime_error naming the file when it cannot be written.
void WriteGlb(const Assembly& assembly, const std::filesystem::path& file);

}  // namespace korvex::exchange
