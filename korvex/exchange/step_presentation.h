// The parts' colours and layers added to a translated STEP model: each part's solids styled with
// its palette colour on surfaces and curves, in a presentation of the part's own context, and a
// layer assignment per layer name listing the solids of its parts. Readers keep layers only on a
// part's own items, never on an instance, so that is where they go.
#pragma once

#include <XSControl_WorkSession.hxx>

#include "korvex/io/assembly.h"

namespace korvex::exchange {

// After the transfer, while the session's finder process still maps the parts' shapes to their
// entities. The layers come first, then the presentations, each in the order of the parts.
void AddColoursAndLayers(const Handle(XSControl_WorkSession) & session, const Assembly& assembly);

}  // namespace korvex::exchange
