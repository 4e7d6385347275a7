// A file's whole content, for tests that compare what a program wrote (empty when it is missing).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace korvex::test {

inline std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace korvex::test
