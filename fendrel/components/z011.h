// The Z011 family: a headed pin whose catalogue length reaches, without passing it, the far face
// of its target plate. Its envelope is the head pocket, the clearance through the plates above the
// target plate, and a hole through the target plate, or a blind one ending in a 120 degree drill
// point when even the shortest listed length is too long.
#pragma once

#include <string>

#include "fendrel/components/driver_registry.h"

namespace fendrel {

// The driver: names the Z011 tables, then locates, looks up, builds and cuts (see RunDriverSteps).
void PlaceZ011(CommandState& s, DriverArgs& a);

// Fills s.Component.Z011, RequiredLength, ChosenLength and FirstLength, and ExtraDepthMm and
// TargetThicknessMm from what the axis search measured. False (after a message) when a
// table is empty, the size has no row or no length is listed for it.
bool LookupZ011(CommandState& s, double size);

// The part with its bill-of-materials and insert records, then the envelope into ComponentSolid.
// The arguments are those of the driver form; this family uses none of them. False when the
// modeller failed (the builder then ends with its values back in millimetres).
bool BuildZ011(CommandState& s, double& NominalSize, short& Colour, std::string& LayerName);

}  // namespace fendrel
