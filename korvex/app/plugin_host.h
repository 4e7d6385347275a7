// The plug-ins of the host window: each identifier of the plug-in list created once by name and
// started with the list as its menu file; its menu commands run on request. A plug-in that cannot
// be created or started is kept as a failure with its message, so that its menu entries can say
// why they are unavailable; nothing of it is retried until the next LoadAll.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cad/object.h"
#include "korvex/app/plugin_config.h"

namespace korvex::app {

class PluginHost {
 public:
  struct Loaded {
    cad::ObjectPtr object;  // null when loading failed
    std::string error;      // why it failed, naming the plug-in
  };

  // Creates and starts every plug-in the configuration names (each identifier once). The host
  // classes must be installed first: start-up may already create host objects.
  void LoadAll(const PluginConfig& config);
  const std::map<std::string, Loaded>& Plugins() const { return plugins_; }
  // The failures of LoadAll, one message each.
  std::vector<std::string> Errors() const;
  bool IsLoaded(const std::string& progId) const;

  struct Result {
    bool ran = false;     // false: the plug-in is not loaded or the call failed (see error)
    std::string outcome;  // the plug-in's own word on how the command ended, "" when it has none
    std::string error;
  };
  // After New or Open, once the host classes are bound to the new drawing. A plug-in's command
  // state keeps the host objects it made at its last reset, and those stay bound to the drawing
  // that was current then: each plug-in that publishes the reset ("PulisciLeVariabili") runs it
  // now, so that its next command builds into the drawing on screen.
  void DrawingReplaced();
  // Runs one menu command; errors of the plug-in come back in the result, never as exceptions.
  Result Run(const std::string& progId, int menuId);

 private:
  std::map<std::string, Loaded> plugins_;
};

}  // namespace korvex::app
