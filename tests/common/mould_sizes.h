// The mould sizes of the shipped catalogue (its "Mould" table, in the table's order), for the
// whole-mould tests and benchmarks that pick a small, the middle and the largest size.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dao/dao.h"

namespace korvex::test {

inline std::vector<std::string> ShippedMouldSizes(const std::filesystem::path& binDir) {
  auto hasco = dao::DBEngine.Workspaces(0).OpenDatabase((binDir / "DB" / "Hasco.mdb").string());
  auto mould = hasco->OpenRecordset("Mould");
  mould->MoveLast();
  const int n = mould->RecordCount();
  mould->MoveFirst();
  const dao::Rows rows = mould->GetRows(n);
  std::vector<std::string> sizes;
  for (int r = 0; r < n; ++r) sizes.push_back(dao::ToText(rows[0][static_cast<std::size_t>(r)]));
  return sizes;
}

// The smallest, the middle and the largest.
inline std::vector<std::string> ThreeMouldSizes(const std::vector<std::string>& sizes) {
  if (sizes.empty()) return {};
  return {sizes.front(), sizes[(sizes.size() - 1) / 2], sizes.back()};
}

}  // namespace korvex::test
