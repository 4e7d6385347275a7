// The solid-making steps that the builders of the headed pins and screws repeat beyond the
// placement core's: a cone at OriginPoint, the style of a part that takes the command's colour and
// layer, the conical lead-in of a pin, the blind hole with its drill point, and angles converted
// to the host's unit and back. Every length and angle handed in is already in model units.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>

#include "fendrel/core/command_state.h"

namespace fendrel {

// Half-angle and complement of the 120 degree drill point of the pin holes, in degrees.
inline constexpr double kDrillHalfAngle = 60;
inline constexpr double kDrillComplement = 30;

// The drill point's complement and half-angle in the host's angle unit.
struct DrillAngles {
  double Drill = kDrillComplement;
  double Point = kDrillHalfAngle;
};
DrillAngles DrillAnglesInModelUnits(CommandState& s);

// The first pieces of a headed pin's envelope (Z011, Z03): at the insertion point, inside a new
// geometry bracket, the head pocket and the clearance down to the target plate (ExtraDepthMm), both
// along the axis. Nothing when a primitive failed.
struct PocketAndClearance {
  std::shared_ptr<cad::Solid> Pocket, Clearance;
};
std::optional<PocketAndClearance> StartHeadedEnvelope(CommandState& s, double pocketDiameter,
                                                      double pocketDepth, double clearanceDiameter);

// SolidModeller.CreateCone (startRadius, height, angle, OriginPoint, DirX, DirZ). The new solid, or
// null when the modeller failed (status cleared, geometry bracket closed: the builder ends).
std::shared_ptr<cad::Solid> ConeAtOrigin(CommandState& s, double startRadius, double height,
                                         double angle);

// The part's colour and layer from ColourNumber and LayerIndex as they stand (no shift of the
// colour number): Fetch, SetColour, SetLayer, Commit.
void StyleFromCommand(CommandState& s, cad::Solid& part);

// The conical lead-in at the tip of a pin: OriginPoint moves to the tip at `tipDepth`, DirZ turns
// against the axis, and a cone of half-angle `angle` widens over `length` from radius
// (diameter - 2 tan(angle) length) / 2 at the tip back to diameter / 2.
std::shared_ptr<cad::Solid> MakeLeadIn(CommandState& s, double diameter, double length,
                                       double angle, double tipDepth);

// A hole of the envelope: the drilling, and the drill point of a blind hole (null when through).
struct DrilledHole {
  std::shared_ptr<cad::Solid> Drilling;
  std::shared_ptr<cad::Solid> Point;
};

// A blind hole: the drilling (radius, cylinderLength) from OriginPoint along the axis; then
// OriginPoint moves to the apex at `apexDepth`, DirZ turns against the axis, and the cone of
// half-angle `pointAngle` widens over `pointHeight` back to the drilling's radius. Nothing when a
// primitive failed.
std::optional<DrilledHole> MakeBlindHole(CommandState& s, double radius, double cylinderLength,
                                         double apexDepth, double pointHeight, double pointAngle);

// The hole of a stepped pin (Z03, Z00) from the insertion point, with OriginPoint there: through
// to the target plate's far face (depth ExtraDepthMm + targetThickness) when FirstLength is 0,
// otherwise blind to depth ExtraDepthMm + FirstLength + D1/2, the apex of a drill point of
// half-angle `point` whose height is tan(drill) x holeDiameter/2.
std::optional<DrilledHole> MakeSteppedPinHole(CommandState& s, double D1, double holeDiameter,
                                              double targetThickness, double drill, double point);

// Unites the envelope's pieces followed by the hole's drilling and drill point (UniteSolids).
// Returns the envelope, or null when the modeller failed.
std::shared_ptr<cad::Solid> UniteEnvelope(CommandState& s, int sizeHint,
                                          std::vector<std::shared_ptr<cad::Solid>> pieces,
                                          const DrilledHole& hole);

// The tag of a solid, read by name as the host publishes it.
int TagByName(cad::Solid& solid);

// The origin and direction of an insert record: OriginPoint and DirZ as they stand.
void SetInsertFrame(CommandState& s, cad::AttributeRecord& insert);

}  // namespace fendrel
