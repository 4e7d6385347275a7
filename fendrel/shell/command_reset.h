// The two operations that bring the command state into a known form: fresh plate records at the
// start of a mould command, and the reset at the end of every command.
#pragma once

#include "fendrel/core/command_state.h"

namespace fendrel {

// Every plate record gets a new, undrawn solid handle and zero sizes and position; codes stay.
void InitPiastre(CommandState& s);

// Paths, names, mould type, base dimensions, thickness and crossing values, the size row's values
// and the component values back to empty or 0; the scratch host objects replaced by new ones.
// The message table, the catalogue, the plate records, the preview markers and the attribute
// record objects are left as they are. Index 0 of ThicknessChoices and CrossedThicknessModel is
// kept.
void PulisciLeVariabili(CommandState& s);

}  // namespace fendrel
