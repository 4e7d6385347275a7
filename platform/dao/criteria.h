// FindFirst criteria: "Field = number", optionally joined by "And" ("D = 8 And L = 30"). They
// are parsed here and evaluated against rows in memory; no criterion ever reaches SQL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dao {

struct Criterion {
  std::string field;
  double value = 0;
};

// Throws Error (naming file and table) for text of any other form.
std::vector<Criterion> ParseCriteria(std::string_view text, const std::string& file,
                                     const std::string& table);

}  // namespace dao
