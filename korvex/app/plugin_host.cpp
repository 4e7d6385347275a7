// Creating, starting and running the window's plug-ins (see plugin_host.h).
#include "korvex/app/plugin_host.h"

#include <exception>

#include "korvex/cli/plugin_calls.h"

namespace korvex::app {

// Starts the configured plug-ins and runs their menu commands, turning load and command failures
// into messages. LoadAll fills plugins_, keyed by identifier, and the other methods work from that
// map. An entry with a null object is a failed start, whose stored error Errors and Run pass on.
void PluginHost::LoadAll(const PluginConfig& config) {
  plugins_.clear();
  for (const MenuCommand& command : config.commands) {
    if (plugins_.count(command.progId) != 0) continue;
    // The entry is made before the start is tried, so a failure leaves its message here, and a
    // later command with the same identifier does not start the plug-in again.
    Loaded& loaded = plugins_[command.progId];
    try {
      loaded.object = cli::StartPlugin(command.progId, config.file.string());
    } catch (const std::exception& e) {
      loaded.object.reset();
      loaded.error = "The plug-in \"" + command.progId + "\" could not be loaded:\n" + e.what();
    }
  }
}

std::vector<std::string> PluginHost::Errors() const {
  std::vector<std::string> errors;
  for (const auto& [id, loaded] : plugins_)
    if (!loaded.object) errors.push_back(loaded.error);
  return errors;
}

bool PluginHost::IsLoaded(const std::string& progId) const {
  const auto it = plugins_.find(progId);
  return it != plugins_.end() && it->second.object != nullptr;
}

void PluginHost::DrawingReplaced() {
  for (auto& [id, loaded] : plugins_) {
    if (!loaded.object) continue;
    std::vector<cad::Variant> none;
    try {
      loaded.object->Invoke("PulisciLeVariabili", none);
    } catch (const cad::DispatchError&) {
      // A plug-in without that reset keeps no host objects between commands, or makes them anew.
    }
  }
}

PluginHost::Result PluginHost::Run(const std::string& progId, int menuId) {
  Result result;
  const auto it = plugins_.find(progId);
  if (it == plugins_.end() || !it->second.object) {
    // An unknown identifier has no entry to take a message from, so the two cases are told apart.
    result.error = it == plugins_.end()
                       ? "The plug-in \"" + progId + "\" is not in the plug-in list."
                       : it->second.error;
    return result;
  }
  try {
    result.outcome = cli::RunMenuCommand(*it->second.object, menuId);
    // Set after the call, so an exception leaves it false.
    result.ran = true;
  } catch (const std::exception& e) {
    result.error =
        "The command " + std::to_string(menuId) + " of \"" + progId + "\" failed:\n" + e.what();
  }
  return result;
}

}  // namespace korvex::app
