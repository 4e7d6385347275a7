// The lookup that the two stepped-pin families Z03 and Z00 share: the pin's diameters and
// clearances, then two catalogue lengths, a fixing length that fits the depth down to the target
// plate and a second length, listed for that fixing length, that fits into the target plate.
#pragma once

#include "fendrel/core/command_state.h"
#include "fendrel/core/message_numbers.h"
#include "fendrel/core/pin_values.h"

namespace fendrel {

struct TwoLengthFamily {
  bool ReadsStub = false;              // Z00: field F of the catalogue row
  bool KeepsLimitsInRequired = false;  // Z03: RequiredLength holds the limits as they are found
};

// Reads the size's catalogue row (key D1) and rule row (key RD1) into `v`, sets ExtraDepthMm and
// TargetThicknessMm from what the axis search measured, and chooses
// FixedLength (the longest fixing length not above ExtraDepthMm minus the two parting distances),
// ChosenLength (the longest second length listed for it not above the target plate's thickness
// plus the parting distances) and, when no second length fits, FirstLength = ChosenLength = the
// shortest second length (the hole is then drilled blind).
// Returns false, after a message, when a table is empty, the size has no row, or no fixing length
// fits; the pin is then abandoned and FixedLength keeps what it held.
bool LookupTwoLengths(CommandState& s, double size, SteppedPinValues& v,
                      const TwoLengthFamily& family);

}  // namespace fendrel
