// The command state's two small services: the modeller's status test that follows every host
// solid operation, and relative paths resolved against the plug-in's folder.
#include "fendrel/core/command_state.h"

#include <algorithm>

namespace fendrel {

bool ModellerOk(CommandState& s) {
  cad::SolidModeller& modeller = Use(s.SolidModeller);
  if (modeller.Status() == 0) return true;
  modeller.ClearStatus();
  return false;
}

std::string PluginPath(const CommandState& s, std::string_view relative) {
  std::string rel(relative);
  std::replace(rel.begin(), rel.end(), '\\', '/');
  while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
  return (s.PluginFolder / rel).string();
}

}  // namespace fendrel
