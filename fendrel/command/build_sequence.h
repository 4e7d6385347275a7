// The build sequence behind the size dialog's OK: the plate steps of the mould type, the Z551 set
// after the bottom plate, the component sets in table order, and the closing step.
#pragma once

#include "fendrel/core/command_state.h"

namespace fendrel {

// The whole build; returns after the size dialog has been unloaded. A box that does not hold a
// number, or no size chosen, is reported and the build does not start (the dialog stays open).
void Cmdok_Click(CommandState& s);

// True for the two small sizes whose sets are cut short.
bool IsSmallSize(const std::string& size);

}  // namespace fendrel
