// The catalogue and rule values of the component being placed: what a family's lookup hands to its
// builder. Part of the command state; cleared by the command reset. One value struct per family
// (declared in the family's values header or below), one member per family.
#pragma once

#include "fendrel/core/pin_values.h"

namespace fendrel {

// Z551 column: column diameter D, spigot diameter D1 (also the envelope's), spigot length H1. The
// column height lives in the command state's Z551Height.
struct Z551Values {
  double D = 0, D1 = 0, H1 = 0;
};

// Z11 bush: bore D1, body D3, collar D4 and collar thickness K; the envelope's body hole D3 + RD2,
// collar pocket D4 + RD3 and pocket depth K + RP1. The body length lives in CatalogueLength.
struct Z11Values {
  double D1 = 0, D3 = 0, D4 = 0, K = 0;
  double BodyHole = 0, CollarPocket = 0, PocketDepth = 0;
};

struct ComponentValues {
  Z551Values Z551;
  Z11Values Z11;
  Z011Values Z011;
  SteppedPinValues Z03;
  SteppedPinValues Z00;
  Z41Values Z41;
  Z31Values Z31;

  void Reset() { *this = ComponentValues{}; }
};

}  // namespace fendrel
