// Programmatic class names under which the host's objects are created (platform/com). In the
// host's process they resolve to the host's own classes; in another process to client proxies.
#pragma once

namespace cad::classes {

inline constexpr const char* kCadSystem = "Korvex.CadSystem";
inline constexpr const char* kSolidModeller = "Korvex.SolidModeller";
inline constexpr const char* kSolid = "Korvex.Solid";
inline constexpr const char* kCadList = "Korvex.CadList";
inline constexpr const char* kCadVector = "Korvex.CadVector";
inline constexpr const char* kCadPoint = "Korvex.CadPoint";
inline constexpr const char* kWorkPlane = "Korvex.WorkPlane";
inline constexpr const char* kGeomOperation = "Korvex.GeomOperation";
inline constexpr const char* kAttributeRecord = "Korvex.AttributeRecord";

}  // namespace cad::classes
