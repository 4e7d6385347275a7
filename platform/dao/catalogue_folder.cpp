// The catalogue folder the user chose (see catalogue_folder.h).
#include "platform/dao/catalogue_folder.h"

#include <cstdlib>
#include <fstream>

#include "platform/com/registry.h"
#include "platform/dao/dao.h"
#include "platform/dao/table_data.h"

namespace dao {
namespace {

namespace fs = std::filesystem;

// Works out which file is read for a catalogue path. CatalogueFileFor asks ChosenCatalogueFolder
// for the user's choice, which comes from the environment or, failing that, from FromSettings, and
// then checks that the folder can serve the file. Nothing is cached, so a changed variable or
// settings file takes effect at the next call.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::optional<ChosenFolder> FromSettings() {
  const fs::path file = SettingsFile();
  if (file.empty()) return std::nullopt;
  std::ifstream in(file);
  std::string line;
  std::optional<ChosenFolder> chosen;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line);
    const auto equals = line.find('=');
    if (line.empty() || line[0] == '#' || equals == std::string::npos ||
        !SameName(Trim(line.substr(0, equals)), "catalogue"))
      continue;
    const std::string where = file.string() + " line " + std::to_string(number);
    // Only the first "=" splits the line, so the folder's name may itself contain one. Joining it
    // to the settings file's folder below leaves an absolute folder as it is.
    const std::string folder = Trim(line.substr(equals + 1));
    if (folder.empty()) throw Error(where + ": \"catalogue =\" names no folder");
    // The last such line counts, as a later setting overrides an earlier one.
    chosen = ChosenFolder{file.parent_path() / folder, where};
  }
  return chosen;
}

// Accepts either form because the engine falls back to the ".sqlite" sibling when the named file
// is missing.
bool HasDatabase(const fs::path& file) {
  std::error_code ec;
  fs::path sqlite = file;
  sqlite.replace_extension(".sqlite");
  return fs::exists(file, ec) || fs::exists(sqlite, ec);
}

}  // namespace

fs::path SettingsFile() {
  try {
    return com::registry::Path().parent_path() / "settings";
  } catch (const std::exception&) {
    return {};  // no home folder: no settings either
  }
}

std::optional<ChosenFolder> ChosenCatalogueFolder() {
  // An empty variable counts as unset. A relative value counts from the working folder, unlike one
  // in the settings file.
  if (const char* value = std::getenv(kCatalogueVariable); value && *value)
    return ChosenFolder{fs::absolute(value), kCatalogueVariable};
  return FromSettings();
}

std::string CatalogueFileFor(const std::string& path) {
  const fs::path named(path);
  // For "/p/DB/x.mdb" the parent's last part is "DB", so the choice applies; "/p/DB/sub/x.mdb" is
  // returned unchanged.
  if (!SameName(named.parent_path().filename().string(), "DB")) return path;
  const std::optional<ChosenFolder> chosen = ChosenCatalogueFolder();
  if (!chosen) return path;
  const std::string by = " (chosen by " + chosen->chosenBy + ")";
  std::error_code ec;
  if (!fs::is_directory(chosen->folder, ec))
    throw Error("the catalogue folder " + chosen->folder.string() + by + " does not exist");
  const fs::path file = chosen->folder / named.filename();
  if (!HasDatabase(file)) {
    fs::path sqlite = named.filename();
    sqlite.replace_extension(".sqlite");
    throw Error("the catalogue folder " + chosen->folder.string() + by + " holds neither " +
                named.filename().string() + " nor " + sqlite.string());
  }
  // The name keeps its extension even if only the ".sqlite" sibling exists; the engine finds the
  // sibling when it opens the file.
  return file.string();
}

}  // namespace dao
