// The entries of the exchange module (libkorvex-exchange.so beside the host's library): the STEP
// and glTF writers of a product structure and the meshing of a part for glTF, looked up by name
// with dlsym (io/assembly_writers.cpp).
#pragma once

#include <filesystem>

#include "korvex/io/assembly.h"

#define KORVEX_STEP_ENTRY korvex_write_step_assembly
#define KORVEX_GLB_ENTRY korvex_write_glb_assembly
#define KORVEX_MESH_ENTRY korvex_mesh_part

using AssemblyWriter = void (*)(const korvex::Assembly& assembly,
                                const std::filesystem::path& file);
using PartMesher = void (*)(const korvex::AssemblyPart& part);
