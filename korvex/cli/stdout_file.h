// "-" as the file a command writes means standard output. Writers that need a file of their own
// (a picture, an SQLite catalogue, the running host's save) write into a private temporary file,
// which is then copied to standard output and removed.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace korvex::cli {

inline bool IsStdout(const std::string& path) {
  return path == "-";
}

// Calls write(path), or for "-" write(temporary file with `extension`) and copies that file to
// standard output. Throws std::runtime_error when standard output cannot take it.
void WriteFileOrStdout(const std::string& path, const std::string& extension,
                       const std::function<void(const std::filesystem::path&)>& write);

// The text itself to standard output, or into the file atomically.
void WriteTextOrStdout(const std::string& path, const std::string& text);

}  // namespace korvex::cli
