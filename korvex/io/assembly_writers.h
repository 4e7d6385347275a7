// The exchange files of a drawing's product structure (assembly.h): STEP and glTF. The writers
// are in the exchange module (exchange/), loaded at the first file written, so that the commands
// that write none never load OCCT's data exchange.
#pragma once

#include <filesystem>

#include "korvex/io/assembly.h"

namespace korvex {

// Loads the exchange module now, for a caller that knows files will be written and has a core to
// spare meanwhile (it takes tens of milliseconds: OCCT's data exchange libraries and their static
// initialisers). Safe beside any other call here, which waits for it; a module that cannot be
// loaded is reported at its first use, not here.
void LoadExchangeModule();

// The triangles of the glTF file, on one part's shape (a part at a time may be meshed in
// parallel with the others; nothing may read that part meanwhile).
void MeshPart(const AssemblyPart& part);

// They only read the assembly and its shapes, so the two may run at the same time in different
// threads (never beside a meshing of the same parts); the glTF file needs every part meshed
// first. A module that cannot be loaded is a std::runtime_error naming the file.
void WriteStepAssembly(const Assembly& assembly, const std::filesystem::path& file);
void WriteGlbAssembly(const Assembly& assembly, const std::filesystem::path& file);

}  // namespace korvex
