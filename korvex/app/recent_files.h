// The drawings the user opened or saved last, newest first, kept between sessions in
// $XDG_STATE_HOME/korvex/recent-files (default ~/.local/state), one path a line. A list that
// cannot be read or written is simply empty or not kept: it is a convenience, never an error.
#pragma once

#include <filesystem>
#include <vector>

namespace korvex::app {

class RecentFiles {
 public:
  static constexpr std::size_t kMax = 8;
  // The list's file; empty when there is no home folder.
  static std::filesystem::path StoreFile();

  // The stored list, without files that no longer exist.
  std::vector<std::filesystem::path> List() const;
  // Puts the file first (made absolute) and stores the list.
  void Add(const std::filesystem::path& file);
};

}  // namespace korvex::app
