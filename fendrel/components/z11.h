// The Z11 guide bush: a collar of diameter D4 and thickness K, a body of diameter D3 and length L,
// and a bore D1 through both, set into plate record 3 from its outer face.
#pragma once

#include <string>

#include "fendrel/components/driver_registry.h"

namespace fendrel {

// Driver: the axis at the insertion point on the plate's outer face (args.TargetPlate; with Dir -1
// the axis points away from the plate and the bush is built against it), the bush's dimensions
// and body length, the bush with its records and the envelope (collar pocket and body hole through
// the plate), cut from plate record 3. A lookup that fails abandons this bush.
void PlaceZ11(CommandState& s, DriverArgs& args);

// Tables "Z11", "Z11_Link", rule table "LPB1": D1, D3, D4, K; the envelope sizes D3 + RD2,
// D4 + RD3, K + RP1; CatalogueLength = the longest listed body length not above the plate's
// thickness (ExtraDepthMm, millimetres), or the thickness itself when none fits.
bool LookupZ11(CommandState& s, double size);

// The bush (placed with Colour on LayerName) with its bill-of-materials and insert records, then
// the envelope, which becomes ComponentSolid. False when a host operation failed.
bool BuildZ11(CommandState& s, double NominalSize, short Colour, const std::string& LayerName);

}  // namespace fendrel
