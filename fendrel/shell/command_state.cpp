// Path resolution against the plug-in's folder.
#include "fendrel/shell/command_state.h"

#include <algorithm>

namespace fendrel {

std::string PluginPath(const CommandState& s, std::string_view relative) {
  std::string rel(relative);
  std::replace(rel.begin(), rel.end(), '\\', '/');
  while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
  return (s.PluginFolder / rel).string();
}

}  // namespace fendrel
