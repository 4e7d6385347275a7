// The recent files list (see recent_files.h).
#include "korvex/app/recent_files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "korvex/io/file_write.h"

namespace korvex::app {

// Keeps the recently used files in a text file, one path a line, newest first. StoreFile chooses
// the place; when it returns an empty path, List gives nothing and Add does nothing. Add rebuilds
// the file from List, so entries that no longer exist drop out at the next write.
std::filesystem::path RecentFiles::StoreFile() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && *state == '/')
    return std::filesystem::path(state) / "korvex" / "recent-files";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home != '/') return {};
  return std::filesystem::path(home) / ".local" / "state" / "korvex" / "recent-files";
}

std::vector<std::filesystem::path> RecentFiles::List() const {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path store = StoreFile();
  if (store.empty()) return files;
  std::ifstream in(store);
  std::string line;
  std::error_code ec;
  // Only entries that are kept count towards kMax, so a vanished file takes no place from an older
  // one.
  while (std::getline(in, line) && files.size() < kMax)
    if (!line.empty() && std::filesystem::is_regular_file(line, ec)) files.emplace_back(line);
  return files;
}

void RecentFiles::Add(const std::filesystem::path& file) {
  const std::filesystem::path store = StoreFile();
  if (store.empty()) return;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  if (ec) return;
  std::vector<std::filesystem::path> files = List();
  // Removing the path before inserting it moves a known file to the front: adding c to a, b, c
  // gives c, a, b.
  std::erase(files, absolute);
  files.insert(files.begin(), absolute);
  if (files.size() > kMax) files.resize(kMax);
  std::string text;
  for (const auto& f : files) text += f.string() + "\n";
  try {
    std::filesystem::create_directories(store.parent_path());
    WriteFileAtomically(store, text);
  } catch (const std::exception&) {
    // Not kept this time; the drawing itself is not affected.
  }
}

}  // namespace korvex::app
