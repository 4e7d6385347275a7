// The version of the programs built from this tree (korvex, parvane and the plug-in), as their
// --version prints it.
#pragma once

namespace fendrel_version {

inline constexpr const char* kVersion = "0.1.0";

}  // namespace fendrel_version
