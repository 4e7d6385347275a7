// The real Jet file of the shared fixtures, and copies of it damaged as a failing disk leaves a
// file: one page overwritten in place. Page 736 belongs to the file's own catalogue; with 14 of
// its header bytes overwritten the Jet library loops on it and writes the same warning without
// end (hundreds of megabytes in seconds), so the file cannot even be listed.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/common/file_bytes.h"

namespace dao::test {

inline const std::string kNwind = std::string(FENDREL_SHARED_DIR) + "/fixtures/jet/nwind.mdb";

inline void WriteFloodingCopy(const std::filesystem::path& to) {
  std::string bytes = korvex::test::FileBytes(kNwind);
  constexpr std::size_t kPage = 2048, kCataloguePage = 736;
  for (std::size_t i = 0; i < 14; ++i)
    bytes.at(kCataloguePage * kPage + 2 + i) = static_cast<char>((i * 37 + 11) & 0xff);
  std::ofstream(to, std::ios::binary) << bytes;
}

}  // namespace dao::test
