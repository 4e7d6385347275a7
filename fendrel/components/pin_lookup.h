// The driver that the pin and screw families (Z011, Z03, Z00, Z41, Z31) share: their axis is found
// in the plate stack, and their envelope is cut from every plate it crosses.
#pragma once

#include <string>

#include "fendrel/components/driver_registry.h"

namespace fendrel {

using FamilyLookup = bool (*)(CommandState&, double);
using FamilyBuilder = bool (*)(CommandState&, double&, short&, std::string&);

// RunDriverSteps with LocateInStack on the driver's plates and point, the family's lookup (given
// a copy of NominalSize) and builder, and CutEnvelopeThroughStack (with `finalPlate` when given).
// The family's tables are named by the caller first.
void PlaceInStack(CommandState& s, DriverArgs& a, FamilyLookup lookup, FamilyBuilder build,
                  cad::Solid* finalPlate = nullptr);

}  // namespace fendrel
