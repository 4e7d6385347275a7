// The component drivers by family name: the build sequence calls every component set through this
// table.
#pragma once

#include <string>
#include <string_view>

#include "fendrel/core/command_state.h"

namespace fendrel {

// What the build sequence hands to a driver for one corner of a set. RefPlate and TargetPlate point
// into s.PlateRecords; Z551 and Z11 use TargetPlate as their plate record. Lengths in millimetres.
struct DriverArgs {
  double NominalSize = 0;
  PlateRecord* RefPlate = nullptr;
  PlateRecord* TargetPlate = nullptr;
  short Dir = 1;
  double X = 0, Y = 0, Z = 0;
  short Colour = 0;
  std::string LayerName;
};

using Driver = void (*)(CommandState&, DriverArgs&);

// The driver of a family ("Z551", "Z31", "Z00", "Z11", "Z41", "Z03", "Z011"), or nullptr.
const Driver* FindDriver(std::string_view family);

}  // namespace fendrel
