// Numbers of the texts that the plug-in looks up in its message table (Messages.txt), every one
// of them: the dialogs' captions, the bill of materials' words, the catalogue messages of the
// component lookups and the messages of our own. A message about a catalogue problem is followed
// by what it is about (the table, the criterion, the plate).
#pragma once

namespace fendrel::msg {

// Dialogs.
inline constexpr int kOk = 1;              // OK buttons
inline constexpr int kExit = 2;            // exit buttons
inline constexpr int kBack = 4;            // CmdPrec: back to the type chooser
inline constexpr int kOptions = 6;         // CmdOpt: shows the base dimension fields
inline constexpr int kTitle = 58;          // title of the three dialogs
inline constexpr int kBaseDimLabel = 500;  // 500 to 503: labels of Text1 to Text4
inline constexpr int kPlateLabel = 504;    // 504 to 507: labels of the plate dialog

// Bill of materials: plates.
inline constexpr int kDescription = 510;  // 510 to 516: plate descriptions
inline constexpr int kMaterial = 550;     // 550 to 553: plate materials
inline constexpr int kTreatment = 600;    // 600 to 603: plate treatments

// Bill of materials: components.
inline constexpr int kZ31Description = 60;
inline constexpr int kZ03Description = 120;
inline constexpr int kZ011Description = 121;
inline constexpr int kZ00Description = 122;
inline constexpr int kZ11Description = 123;
inline constexpr int kZ551Description = 124;
inline constexpr int kZ41Description = 125;
inline constexpr int kZ551Material = 558;
inline constexpr int kZ00Material = 559;
inline constexpr int kZ011Material = 560;
inline constexpr int kZ03Material = 561;
inline constexpr int kZ11Material = 562;
inline constexpr int kZ31Material = 563;
inline constexpr int kZ41Material = 564;
inline constexpr int kCaseHardened = 600;
inline constexpr int kUntreated = 603;
inline constexpr int kBlackOxide = 604;

// Component lookups.
inline constexpr int kEmptyFamilyTable = 951;  // catalogue or rule table without rows
inline constexpr int kEmptyLinkTable = 952;    // link table without rows
inline constexpr int kAxisNotInStack = 959;    // the axis misses its plate or crossings do not pair
inline constexpr int kNoCatalogueRow = 961;    // catalogue table has no row for the size
inline constexpr int kNoRuleRow = 962;         // rule table has no row for the size

// Pins and screws.
inline constexpr int kLongestScrewTitle = 50;
inline constexpr int kFirstPlateTitle = 953;
inline constexpr int kTargetPlateTitle = 954;
inline constexpr int kScrewQuestion = 955;
inline constexpr int kLongestScrew = 956;
inline constexpr int kScrewTooDeep = 960;
inline constexpr int kNoFixingLength = 970;      // Z03, Z00: no fixing length fits; pin left out
inline constexpr int kNoPinLongEnough = 971;     // Z41: every length short; pin left out
inline constexpr int kNoLengthListed = 972;      // no length listed for the size; left out
inline constexpr int kNoScrewWithinDepth = 973;  // Z31 after 960: no length allowed; left out
inline constexpr int kNoScrewLinkRow = 974;      // Z31: no link row for size and length; left out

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
