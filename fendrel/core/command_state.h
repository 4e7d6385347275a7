// The command state: every value that the steps of one mould command hand to each other (the
// message table, paths, mould type and size, base dimensions, the values of the chosen size row,
// the nine plate records, the thickness choices, the component scratch values and the host
// objects). There is one CommandState per loaded plug-in; the routines of every module take it
// explicitly.
//
// Host objects are created by class name on first use (Use) and some are replaced by fresh ones at
// the command reset. Arrays that the routines index from 1 keep an unused entry 0.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cad/cad.h"
#include "fendrel/core/component_values.h"
#include "platform/com/class_table.h"
#include "platform/dao/dao.h"

namespace fendrel {

class FrmChoice;
class FrmMould;
class FrmSpess;

inline constexpr int kMessageCount = 1001;  // texts 0 to 1000
inline constexpr int kPlateCount = 9;
inline constexpr int kBaseDimCount = 7;
inline constexpr int kMarkerCount = 8;

// The plate records by their index in PlateRecords; entry 0 is unused and kNone stands for no
// plate.
namespace plate {
inline constexpr int kNone = 0;
inline constexpr int kInjectionMould = 1;     // K20 of the injection side
inline constexpr int kInjectionClamp = 2;     // K10 of the injection side
inline constexpr int kEjectionMould = 3;      // K20 of the ejection side
inline constexpr int kSideBlock = 4;          // K40, the first of the pair
inline constexpr int kSecondSideBlock = 5;    // K40, the second, as thick as the first
inline constexpr int kEjectorRetainer = 6;    // K60
inline constexpr int kEjectorBase = 7;        // K70
inline constexpr int kEjectionClamp = 8;      // K10 of the ejection side, type 1
inline constexpr int kOpenEjectionClamp = 9;  // K16, with the ejector opening, types 2 and 3
}  // namespace plate

// The base dimensions by their index in BaseDims (B1 to B7), all in millimetres.
namespace dim {
inline constexpr int kAxisX = 1;         // X of the mould's axis (size dialog box 1)
inline constexpr int kAxisY = 2;         // Y of the mould's axis (box 2)
inline constexpr int kPartingLevel = 3;  // level of the parting plane, always 0
inline constexpr int kInjectionGap = 4;  // parting plane up to the first injection plate (box 3)
inline constexpr int kEjectionGap = 5;   // parting plane down to the first ejection plate (box 4)
inline constexpr int kMouldPlateSizeX = 6;  // X size of the K20 and K16 plates
inline constexpr int kPlateSizeY = 7;       // Y size of every plate
}  // namespace dim

// One plate of the mould. Z is the level of the face at which the plate starts; it extends by
// Thickness up or down from there. Sizes and positions in catalogue millimetres.
struct PlateRecord {
  std::shared_ptr<cad::Solid> Solid;
  std::string Code;
  double SizeX = 0;
  double SizeY = 0;
  double Thickness = 0;
  double X = 0;
  double Y = 0;
  double Z = 0;
};

// Host class name of each interface the plug-in creates by name.
template <class T>
struct HostClass;
template <>
struct HostClass<cad::CadSystem> {
  static constexpr const char* kName = cad::classes::kCadSystem;
};
template <>
struct HostClass<cad::SolidModeller> {
  static constexpr const char* kName = cad::classes::kSolidModeller;
};
template <>
struct HostClass<cad::Solid> {
  static constexpr const char* kName = cad::classes::kSolid;
};
template <>
struct HostClass<cad::CadList> {
  static constexpr const char* kName = cad::classes::kCadList;
};
template <>
struct HostClass<cad::CadVector> {
  static constexpr const char* kName = cad::classes::kCadVector;
};
template <>
struct HostClass<cad::CadPoint> {
  static constexpr const char* kName = cad::classes::kCadPoint;
};
template <>
struct HostClass<cad::WorkPlane> {
  static constexpr const char* kName = cad::classes::kWorkPlane;
};
template <>
struct HostClass<cad::GeomOperation> {
  static constexpr const char* kName = cad::classes::kGeomOperation;
};
template <>
struct HostClass<cad::AttributeRecord> {
  static constexpr const char* kName = cad::classes::kAttributeRecord;
};

// A new host object of interface T.
template <class T>
std::shared_ptr<T> NewHost() {
  return com::Create<T>(HostClass<T>::kName);
}

// The object in the slot, created when the slot still holds nothing.
template <class T>
T& Use(std::shared_ptr<T>& slot) {
  if (!slot) slot = NewHost<T>();
  return *slot;
}

struct CommandState {
  // Message table: loaded once at start-up, never part of the reset.
  std::array<std::string, kMessageCount> Messages;

  // The folder of the plug-in library; every relative path below is resolved against it.
  std::filesystem::path PluginFolder;

  // Catalogue access.
  std::shared_ptr<dao::Database> CatalogueDatabase;
  std::shared_ptr<dao::Recordset> PartRecordset;
  std::shared_ptr<dao::Recordset> LinkRecordset;
  std::string CatalogueDbPath;  // "\DB\Hasco.mdb", relative to the plug-in's folder
  std::string MouldTable;       // "Mould"
  std::string SelectedSize;     // field 0 of the chosen "Mould" row
  std::string PartTable;
  std::string PartLinkTable;
  std::string RuleDbPath;
  std::string RuleTable;

  // Pictures (full paths). MouldTypePictures is indexed 1 to 3. PlatePictures: entry 0 is the
  // second picture of every plate step, entries 1 to 7 the type 1 steps in build order, entries 8
  // to 13 the steps of types 2 and 3 in build order.
  std::array<std::string, 4> MouldTypePictures;
  std::vector<std::string> PlatePictures;

  short MouldType = 0;                               // 1, 2 or 3; 0 when none was chosen
  std::array<double, kBaseDimCount + 1> BaseDims{};  // 1 to 7

  // Thicknesses of the current plate step, ascending from index 1; index 0 holds 0.
  std::vector<double> ThicknessChoices = std::vector<double>(1, 0.0);
  short ThicknessCount = 0;

  // Placement core: what the search of a component's axis measured, in model units and never
  // converted: the distances between consecutive plate faces crossed (index 0 kept) and the depth
  // from the first crossed face to the target plate's first face. Then the crossing bookkeeping.
  std::vector<double> CrossedThicknessModel = std::vector<double>(1, 0.0);
  double ExtraDepthModel = 0;
  short PositionCount = 0;
  short PlateIndex = 0;

  short ColourNumber = 0;
  short LayerIndex = 0;
  double StepNumber = 0;

  double FirstLength = 0;
  double ChosenLength = 0;
  double RequiredLength = 0;
  double CatalogueLength = 0;
  double FixedLength = 0;

  // The lengths a component's lookup and builder work with, in millimetres: the depth from the
  // insertion point to the target plate (from ExtraDepthModel, or a plate's thickness for the
  // families drilled from a plate face) and the thickness of the target plate where the axis
  // crosses it.
  double ExtraDepthMm = 0;
  double TargetThicknessMm = 0;

  // Fields 3 to 18 of the chosen "Mould" row.
  double K10SizeX = 0;
  double SideBlockGap = 0;
  double InnerPlateSizeX = 0;
  double Z00PitchX = 0;
  double Z00PitchY = 0;
  double Z00Size = 0;
  double K10Z31PitchX = 0;
  double K10Z31PitchY = 0;
  double K10Z31Size = 0;
  double K70Z31PitchX = 0;
  double K70Z31PitchY = 0;
  double K70Z31Size = 0;
  double Z551PitchX = 0;
  double Z551PitchY = 0;
  double Z41Size = 0;
  double Z551Size = 0;

  double Z551Height = 0;

  // Catalogue and rule values of the component being placed.
  ComponentValues Component;

  std::array<PlateRecord, kPlateCount + 1> PlateRecords;                     // 1 to 9
  std::array<std::shared_ptr<cad::Solid>, kMarkerCount + 1> PreviewMarkers;  // 1 to 8

  // Host objects, created on first use (Use).
  std::shared_ptr<cad::CadPoint> OriginPoint;
  std::shared_ptr<cad::CadPoint> PlateOrigin;
  std::shared_ptr<cad::CadVector> DirX;
  std::shared_ptr<cad::CadVector> DirZ;
  std::shared_ptr<cad::CadSystem> CadSystem;
  std::shared_ptr<cad::SolidModeller> SolidModeller;
  std::shared_ptr<cad::WorkPlane> ComponentAxis;
  std::shared_ptr<cad::CadList> PositionList;
  std::shared_ptr<cad::CadList> ToolList;
  std::shared_ptr<cad::Solid> ComponentSolid;
  std::shared_ptr<cad::AttributeRecord> BomRecord;
  std::shared_ptr<cad::AttributeRecord> InsertRecord;

  // The three dialogs, made on first use (TheFrmChoice, TheFrmMould, TheFrmSpess); they live as
  // long as the state, loaded or not.
  std::shared_ptr<FrmChoice> ChoiceForm;
  std::shared_ptr<FrmMould> MouldForm;
  std::shared_ptr<FrmSpess> SpessForm;

  // Set when a build ran to its end; cleared by the reset.
  bool BuildCompleted = false;
  // Set by Back in the size dialog: the command shows the chooser again.
  bool BackToChooser = false;
  // Why each part left out of this build was left out (the message shown); cleared by the reset.
  std::vector<std::string> SkippedParts;
};

// A copy of a length in millimetres, converted to model units for one host call.
inline double InModelUnits(CommandState& s, double mm) {
  Use(s.CadSystem).ToModelUnits(mm);
  return mm;
}

// A copy of a length in model units, converted to millimetres.
inline double InMillimetres(CommandState& s, double model) {
  Use(s.CadSystem).FromModelUnits(model);
  return model;
}

// True when the modeller's status is 0; otherwise clears the status and returns false. Every host
// solid operation is followed by this test.
bool ModellerOk(CommandState& s);

// Entry i of ThicknessChoices, 0 where the list holds none.
inline double ThicknessChoice(const CommandState& s, int i) {
  return i >= 0 && i < static_cast<int>(s.ThicknessChoices.size()) ? s.ThicknessChoices[i] : 0.0;
}

// The plug-in's folder followed by a relative path written with "\" separators
// ("\DB\Hasco.mdb" -> "<folder>/DB/Hasco.mdb").
std::string PluginPath(const CommandState& s, std::string_view relative);

}  // namespace fendrel
