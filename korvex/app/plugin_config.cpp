// Reading the host's list of plug-in menu commands (see plugin_config.h).
#include "korvex/app/plugin_config.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/com/registry.h"

namespace korvex::app {
namespace {

// Reads a text file of menu commands, one a line, into a PluginConfig. ReadPluginConfig returns
// the built-in default for an absent file, a lone problem for an unreadable one, and otherwise
// what ParsePluginConfig makes of the text. Parsing continues past a bad line, so commands and
// problems may both be filled.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::filesystem::path PluginConfigPath() {
  // Beside the class registry, so that one XDG_CONFIG_HOME holds all of the host's settings.
  return com::registry::Path().parent_path() / "plugins";
}

PluginConfig DefaultPluginConfig() {
  PluginConfig config;
  config.file = PluginConfigPath();
  config.commands.push_back({"Fendrel.Class1", 1, "Mould base..."});
  return config;
}

PluginConfig ParsePluginConfig(const std::string& text, const std::filesystem::path& file) {
  PluginConfig config;
  config.file = file;
  config.fromFile = true;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    auto problem = [&](const std::string& what) {
      config.problems.push_back(file.string() + " line " + std::to_string(number) + ": " + what);
    };
    const auto idEnd = line.find_first_of(" \t");
    if (idEnd == std::string::npos) {
      problem("expected \"IDENTIFIER NUMBER LABEL\"");
      continue;
    }
    MenuCommand command;
    command.progId = line.substr(0, idEnd);
    const std::string rest = Trim(line.substr(idEnd));
    // With no label, find_first_of gives npos, which is capped to the length so that the whole
    // rest is taken as the number.
    const auto numberEnd = std::min(rest.find_first_of(" \t"), rest.size());
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + numberEnd, command.menuId);
    // from_chars stops at the first character that does not fit: "12a" yields 12 with end at the
    // "a", so end must be checked too. A number too large for int is reported through ec.
    if (ec != std::errc() || end != rest.data() + numberEnd) {
      problem("the menu number \"" + rest.substr(0, numberEnd) + "\" is not a whole number");
      continue;
    }
    command.label = Trim(rest.substr(numberEnd));
    if (command.label.empty())
      command.label = command.progId + " " + std::to_string(command.menuId);
    config.commands.push_back(std::move(command));
  }
  return config;
}

PluginConfig ReadPluginConfig(const std::filesystem::path& file) {
  std::error_code ec;
  // This overload returns false instead of throwing when the lookup fails, so such a path also
  // gets the default.
  if (!std::filesystem::exists(file, ec)) {
    PluginConfig config = DefaultPluginConfig();
    config.file = file;
    return config;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  // An empty file sets the fail bit on text, not on in, and so parses to a list without commands.
  if (in) text << in.rdbuf();
  if (!in) {
    PluginConfig config;
    config.file = file;
    config.problems.push_back(file.string() + ": cannot be read");
    return config;
  }
  return ParsePluginConfig(text.str(), file);
}

}  // namespace korvex::app
