// The Z41 family: a headed return pin drawn exactly as long as the stack needs (past the target
// plate's far face by the two parting distances), ordered by the shortest catalogue length that
// is not shorter. Its envelope is the head pocket, a wider bore that stops short of the target
// plate's far face by the guided length, and the bore for the shank.
#pragma once

#include <string>

#include "fendrel/components/driver_registry.h"

namespace fendrel {

// The driver: names the Z41 tables, then locates, looks up, builds and cuts (see RunDriverSteps).
void PlaceZ41(CommandState& s, DriverArgs& a);

// Fills s.Component.Z41, RequiredLength (the drawn length) and CatalogueLength (the length
// ordered), and ExtraDepthMm and TargetThicknessMm from what the axis search measured. When every
// listed length is shorter than the pin, the longest is ordered after a message; false (after a
// message) when a table is empty, the size has no row or no length is listed.
bool LookupZ41(CommandState& s, double size);

// The pin with its bill-of-materials and insert records, then the envelope into ComponentSolid.
// The arguments are those of the driver form; this family uses none of them. False when the
// modeller failed.
bool BuildZ41(CommandState& s, double& NominalSize, short& Colour, std::string& LayerName);

}  // namespace fendrel
