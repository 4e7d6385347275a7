// SHA-256 of texts and files, written as lower-case hex: the build ids of the web service are the
// hash of what decides a build's files (the program, the plug-in and its data, the request).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace korvex::web {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  Sha256& Add(std::string_view data);
  // The file's bytes; throws std::runtime_error naming a file that cannot be read.
  Sha256& AddFile(const std::filesystem::path& file);
  // 64 hex digits; the hash cannot be added to afterwards.
  std::string Hex();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

inline std::string Sha256Hex(std::string_view data) {
  return Sha256().Add(data).Hex();
}

// True for 64 lower-case hex digits: the only form a build id takes.
bool IsBuildId(std::string_view text);

}  // namespace korvex::web
