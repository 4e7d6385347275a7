// Numbers of the messages that the pin and screw families show beyond the shared lookup's. Each
// text is followed by what it is about (the link table, the size, a length).
#pragma once

namespace fendrel {

inline constexpr int kMsgNoFixingLength = 970;      // Z03, Z00: no fixing length fits; pin left out
inline constexpr int kMsgNoPinLongEnough = 971;     // Z41: every length short; pin left out
inline constexpr int kMsgNoLengthListed = 972;      // no length listed for the size; left out
inline constexpr int kMsgNoScrewWithinDepth = 973;  // Z31 after 960: no length allowed; left out
inline constexpr int kMsgNoScrewLinkRow = 974;  // Z31: no link row for size and length; left out

// Z31 questions and messages.
inline constexpr int kMsgLongestScrewTitle = 50;
inline constexpr int kMsgFirstPlateTitle = 953;
inline constexpr int kMsgTargetPlateTitle = 954;
inline constexpr int kMsgScrewQuestion = 955;
inline constexpr int kMsgLongestScrew = 956;
inline constexpr int kMsgScrewTooDeep = 960;

}  // namespace fendrel
