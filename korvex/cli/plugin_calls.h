// Driving a plug-in object through the extension protocol: create it by its identifier and start
// it up, run one of its menu commands, and read how the command ended. Shared by the headless
// `korvex run` / `korvex build` and by the window's plug-in menu.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cad/extension.h"
#include "cad/object.h"
#include "platform/com/class_table.h"

namespace korvex::cli {

// Creates the plug-in object and calls its start-up entry with the menu file. Throws
// com::ComError when the class cannot be created, cad::DispatchError when start-up fails.
inline cad::ObjectPtr StartPlugin(std::string_view progId, const std::string& menuFile) {
  cad::ObjectPtr plugin = com::CreateObject(progId);
  std::vector<cad::Variant> startArgs{menuFile, std::string()};
  plugin->Invoke(cad::extension::kStartUp, startArgs);
  return plugin;
}

// Runs menu command `menu` and returns the plug-in's "CommandOutcome" text, or "" for a plug-in
// that publishes none. Errors of the command itself pass through.
inline std::string RunMenuCommand(cad::Object& plugin, int menu) {
  std::vector<cad::Variant> menuArgs{static_cast<double>(menu)};
  plugin.Invoke(cad::extension::kMenuExec, menuArgs);
  try {
    const cad::Variant v = plugin.GetProperty("CommandOutcome");
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "";
  } catch (const cad::DispatchError&) {
    return "";
  }
}

// Why each part was left out of the last command's result, one line each, from the plug-in's
// "SkippedParts" text; empty for a plug-in that publishes none.
inline std::vector<std::string> SkippedParts(cad::Object& plugin) {
  std::vector<std::string> lines;
  try {
    const cad::Variant v = plugin.GetProperty("SkippedParts");
    if (const auto* text = std::get_if<std::string>(&v)) {
      std::size_t from = 0;
      for (std::size_t end; (end = text->find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text->substr(from, end - from));
      if (from < text->size()) lines.push_back(text->substr(from));
    }
  } catch (const cad::DispatchError&) {
  }
  return lines;
}

}  // namespace korvex::cli
