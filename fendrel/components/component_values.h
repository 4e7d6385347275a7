// The catalogue and rule values of the component being placed: what a family's lookup hands to its
// builder. Part of the command state; cleared by the command reset.
#pragma once

namespace fendrel {

struct ComponentValues {
  void Reset() { *this = ComponentValues{}; }
};

}  // namespace fendrel
