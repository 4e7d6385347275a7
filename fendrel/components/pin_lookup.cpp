// The driver of the families whose axis is found in the plate stack.
#include "fendrel/components/pin_lookup.h"

#include "fendrel/components/placement_core.h"

namespace fendrel {

void PlaceInStack(CommandState& s, DriverArgs& a, FamilyLookup lookup, FamilyBuilder build,
                  cad::Solid* finalPlate) {
  RunDriverSteps(s, {[&] {
                       return LocateInStack(s, Use(a.RefPlate->Solid), Use(a.TargetPlate->Solid),
                                            a.Dir, a.X, a.Y, a.Z);
                     },
                     [&] { return lookup(s, a.NominalSize); },
                     [&] { return build(s, a.NominalSize, a.Colour, a.LayerName); },
                     [&] { CutEnvelopeThroughStack(s, finalPlate); }});
}

}  // namespace fendrel
