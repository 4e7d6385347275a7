// The Z03 family: a headed, stepped pin with a collar over its fixing length and a shank that
// reaches into the target plate by a second catalogue length. Its envelope is the head pocket,
// the collar clearance down to the target plate, and a hole from the insertion point through the
// target plate, or a blind one ending in a 120 degree drill point when no second length fits.
#pragma once

#include <string>

#include "fendrel/components/driver_registry.h"

namespace fendrel {

// The driver: names the Z03 tables, then locates, looks up, builds and cuts (see RunDriverSteps).
void PlaceZ03(CommandState& s, DriverArgs& a);

// The two-length lookup into s.Component.Z03, FixedLength, ChosenLength, FirstLength and
// RequiredLength; false (after a message) when the pin is to be left out.
bool LookupZ03(CommandState& s, double size);

// The pin with its bill-of-materials and insert records, then the envelope into ComponentSolid.
// The arguments are those of the driver form; this family uses none of them. False when the
// modeller failed.
bool BuildZ03(CommandState& s, double& NominalSize, short& Colour, std::string& LayerName);

}  // namespace fendrel
