// The Z00 family: a stepped guide pin (a stub, a collar, a fixing shank and a guiding shank with a
// lead-in) through the injection-side plate into the ejection-side plate that holds the bushes.
// Its envelope is the fixing hole continued through plate record 2, the collar pocket, the fixing
// hole down to the target plate, and the guide hole from the insertion point through the target
// plate, or a blind one ending in a 120 degree drill point when no guiding length fits.
#pragma once

#include <string>

#include "fendrel/components/driver_registry.h"

namespace fendrel {

// The driver: names the Z00 tables, then locates, looks up, builds and cuts the envelope through
// the stack and finally out of plate record 2 (see RunDriverSteps).
void PlaceZ00(CommandState& s, DriverArgs& a);

// The two-length lookup into s.Component.Z00, FixedLength, ChosenLength and FirstLength; false
// (after a message) when the pin is to be left out.
bool LookupZ00(CommandState& s, double size);

// The pin with its bill-of-materials and insert records on `LayerName` in `Colour`, then the
// envelope into ComponentSolid. NominalSize is not used. False when the modeller failed.
bool BuildZ00(CommandState& s, double& NominalSize, short& Colour, std::string& LayerName);

}  // namespace fendrel
