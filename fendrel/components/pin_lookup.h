// The steps that the pin and screw families add around the shared lookup and driver form: the
// driver of a family whose axis is found in the plate stack, opening a size's catalogue and rule
// rows, and the message of a component left out.
#pragma once

#include <string>
#include <string_view>

#include "fendrel/components/catalogue_lookup.h"
#include "fendrel/components/driver_registry.h"

namespace fendrel {

using FamilyLookup = bool (*)(CommandState&, double);
using FamilyBuilder = bool (*)(CommandState&, double&, short&, std::string&);

// RunDriverSteps with LocateInStack on the driver's plates and point, the family's lookup (given
// a copy of NominalSize) and builder, and CutEnvelopeThroughStack (with `finalPlate` when given).
// The family's tables are named by the caller first.
void PlaceInStack(CommandState& s, DriverArgs& a, FamilyLookup lookup, FamilyBuilder build,
                  cad::Solid* finalPlate = nullptr);

// OpenFamilyTables, then PartRecordset on the row whose `keyField` is `size` and the rule
// recordset on the row whose RD1 is `size`. False after the message of an empty table or a
// missing row.
bool OpenSizeRows(CommandState& s, RuleTables& rule, std::string_view keyField, double size);

}  // namespace fendrel
