// The host's list of plug-in menu commands: $XDG_CONFIG_HOME/korvex/plugins (default
// ~/.config/korvex/plugins), one command a line as "IDENTIFIER NUMBER LABEL", e.g.
//   Fendrel.Class1 1 Mould base...
// Blank lines and lines starting with '#' are ignored. Without the file the host offers
// Fendrel.Class1's command 1, "Mould base...".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvex::app {

struct MenuCommand {
  std::string progId;
  int menuId = 1;
  std::string label;
};

struct PluginConfig {
  std::filesystem::path file;         // the file read, or the path looked for
  bool fromFile = false;              // false: the built-in default
  std::vector<MenuCommand> commands;  // in the file's order
  std::vector<std::string> problems;  // "FILE line N: ..." for every line that was skipped
};

std::filesystem::path PluginConfigPath();
PluginConfig DefaultPluginConfig();
// Reads the file at `file`; the default when it does not exist. A line that cannot be read is
// skipped and named in `problems`; the rest of the file still counts.
PluginConfig ReadPluginConfig(const std::filesystem::path& file);
// Parses the text of such a file (named `file` in problems).
PluginConfig ParsePluginConfig(const std::string& text, const std::filesystem::path& file);

}  // namespace korvex::app
