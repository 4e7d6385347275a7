// Where the plug-in's catalogue files are read from. By default they are the files the plug-in
// names in the "DB" folder beside itself. A user may keep them elsewhere (the supplier's own
// Hasco.mdb, or several versions side by side) and choose that folder, first by the environment
// variable KORVEX_CATALOGUE, else by a line "catalogue = FOLDER" in the host's settings file
// ($XDG_CONFIG_HOME/korvex/settings, beside the class registry). A chosen folder then stands in
// for every "DB" folder a database is opened in through DBEngine, by file name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace dao {

struct ChosenFolder {
  std::filesystem::path folder;
  std::string chosenBy;  // "KORVEX_CATALOGUE" or the settings file's path and line
};

inline constexpr const char* kCatalogueVariable = "KORVEX_CATALOGUE";

// The host's settings file (it need not exist).
std::filesystem::path SettingsFile();
// The folder the user chose, or none. A relative folder in the settings file counts from the
// settings file's folder. Throws Error for a settings line without a folder.
std::optional<ChosenFolder> ChosenCatalogueFolder();
// The file to read for `path` as the plug-in names it: inside the chosen folder when one is
// chosen and `path` lies in a folder named "DB", else `path` itself. Throws Error naming the
// chosen folder and how it was chosen when it is missing or holds neither the file nor its
// ".sqlite" sibling.
std::string CatalogueFileFor(const std::string& path);

}  // namespace dao
