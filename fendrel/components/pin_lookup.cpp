// The pin and screw families' driver and lookup steps.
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

bool OpenSizeRows(CommandState& s, RuleTables& rule, std::string_view keyField, double size) {
  if (!OpenFamilyTables(s, rule)) return false;
  if (!FindKeyedRow(s, *s.PartRecordset, keyField, size, kMsgNoCatalogueRow)) return false;
  return FindKeyedRow(s, *rule.RuleRecordset, "RD1", size, kMsgNoRuleRow);
}

}  // namespace fendrel
