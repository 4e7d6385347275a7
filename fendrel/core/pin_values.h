// What the lookups of the headed pins (Z011, Z03, Z00, Z41) and of the socket-head screws (Z31)
// hand to their builders: catalogue dimensions and the clearances of the rule tables already
// combined with them. Millimetres, angles in degrees, except where a field says otherwise.
#pragma once

#include <array>

namespace fendrel {

// Z011: a head, a shank with a conical lead-in.
struct Z011Values {
  double D1 = 0, D4 = 0, K = 0, L1 = 0, A = 0;
  double HoleDiameter = 0;       // D1 + RD2: the hole in the target plate
  double ClearanceDiameter = 0;  // D1 + RD3: through the plates above the target plate
  double PocketDiameter = 0;     // D4 + RD4
  double PocketDepth = 0;        // K + RP1
};

// Z03 and Z00: stepped pins with a fixing length and a second (guiding) length. F, the stub beyond
// the collar, is read for Z00 only.
struct SteppedPinValues {
  double D1 = 0, D3 = 0, D4 = 0, K = 0, L1 = 0, F = 0, A = 0;
  double HoleDiameter = 0;       // D1 + RD2: down into the target plate
  double ClearanceDiameter = 0;  // D3 + RD3: the fixing or collar hole down to the target plate
  double PocketDiameter = 0;     // D4 + RD4
  double PocketDepth = 0;        // K + RP1
};

// Z41: a head and a plain shank drawn as long as the stack needs.
struct Z41Values {
  double D1 = 0, D2 = 0, K = 0;
  double RD1 = 0;             // the bore for the shank
  double WideBore = 0;        // RD1 + RD2: the bore above the guided end
  double PocketDiameter = 0;  // D2 + RD3
  double PocketDepth = 0;     // K + RP1
  double GuidedLength = 0;    // RF1 x RD1: where only the RD1 bore guides the pin
  // The point under the head (model units); kept from the previous pin when the host cannot move
  // the point.
  std::array<double, 3> InsertPoint{0, 0, 0};
};

// Z31: a socket-head cap screw. Its diameter D lives in the command state's K10Z31Size.
struct Z31Values {
  double dk = 0, K = 0;
  double CounterboreDiameter = 0;  // dk + RD2
  double ClearanceDiameter = 0;    // D + RD3
  double RD4 = 0;                  // tap drill
  double HeadDepth = 0;            // K + RP1, deepened when the longest screw is still short
  double Engagement = 0;           // RF1 x D: how far the screw must reach into the target plate
  double RoomUnderHead = 0;        // RF2 x D: what the first plate must leave under the counterbore
  double RA1 = 0;                  // half-angle of the drill point
  double B = 0;                    // field B of the link row of the chosen length
};

}  // namespace fendrel
