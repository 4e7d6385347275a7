// Numbers of the texts that the plug-in looks up in its message table.
#pragma once

namespace fendrel::msg {

inline constexpr int kOk = 1;              // OK buttons
inline constexpr int kExit = 2;            // exit buttons
inline constexpr int kBack = 4;            // CmdPrec: back to the type chooser
inline constexpr int kOptions = 6;         // CmdOpt: shows the base dimension fields
inline constexpr int kTitle = 58;          // title of the three dialogs
inline constexpr int kBaseDimLabel = 500;  // 500 to 503: labels of Text1 to Text4
inline constexpr int kPlateLabel = 504;    // 504 to 507: labels of the plate dialog
inline constexpr int kDescription = 510;   // 510 to 516: plate descriptions
inline constexpr int kMaterial = 550;      // 550 to 553: plate materials
inline constexpr int kTreatment = 600;     // 600 to 603: plate treatments

// Our own: a box that does not hold a number, a command stopped by an error, an empty table, a
// plate size without thicknesses, OK without a size chosen.
inline constexpr int kNotANumber = 980;
inline constexpr int kCommandFailed = 981;
inline constexpr int kEmptyTable = 982;
inline constexpr int kNoThickness = 983;
inline constexpr int kNoSizeChosen = 984;
inline constexpr int kNoSizes = 985;
inline constexpr int kOutOfRange = 986;  // a box holding a number no mould can have

}  // namespace fendrel::msg
