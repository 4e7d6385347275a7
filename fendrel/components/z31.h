// The Z31 family: socket-head cap screws holding plates together. The head sits in a counterbore
// of the first plate; the length is the shortest catalogue length that reaches far enough into
// the target plate, with warnings and questions to the user where the stack does not suit the
// screw. The envelope is the counterbore, the clearance hole and the tap drilling, blind with its
// drill point or through the target plate.
#pragma once

#include <string>

#include "fendrel/components/driver_registry.h"

namespace fendrel {

// The driver: names the Z31 tables, then locates, looks up, builds and cuts (see RunDriverSteps).
void PlaceZ31(CommandState& s, DriverArgs& a);

// Fills s.Component.Z31, K10Z31Size (the catalogue's D) and CatalogueLength; sets ExtraDepthMm
// from what the axis search measured. May show messages 956 and 960 and ask the questions of 953
// and 954. False, with the plate thicknesses back in model units, when the screw is to be left out:
// a table is empty, a row is missing, no length is listed or allowed, or the user answered No.
bool LookupZ31(CommandState& s, double size);

// The criterion of the link row of a screw size and length: "D = 8 And L = 30".
std::string Z31LinkCriterion(double size, double length);

// The screw on `LayerName` in `Colour` with its records, then the envelope into ComponentSolid.
// NominalSize is the shank diameter D, converted to model units in place and back. False when the
// modeller failed.
bool BuildZ31(CommandState& s, double& NominalSize, short& Colour, std::string& LayerName);

}  // namespace fendrel
