// Fuzz target of the FindFirst criteria: the input is the criterion text, parsed on its own and
// searched in a small snapshot table. Besides crashes and sanitizer reports, a failure is any
// other exception than dao::Error, an accepted criterion that does not read back the same when
// written out again, or a found row that does not match it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dao/criteria.h"
#include "platform/dao/dao.h"
#include "platform/dao/snapshot.h"
#include "platform/dao/table_data.h"

namespace {

std::shared_ptr<const dao::TableData> Table() {
  static const auto table = [] {
    auto t = std::make_shared<dao::TableData>();
    t->name = "Z31";
    t->columns = {{"D", dao::ColumnType::Real},
                  {"L", dao::ColumnType::Real},
                  {"Part No", dao::ColumnType::Text},
                  {"x_1", dao::ColumnType::Any}};
    using dao::Null;
    t->rows = {{6.0, 30.0, std::string("Z31/6x30"), Null{}},
               {8.0, 30.0, std::string("Z31/8x30"), std::string("1e2")},
               {8.0, 40.5, std::string("12"), -0.0},
               {Null{}, std::string(" 7 "), std::string(""), 1e308}};
    return t;
  }();
  return table;
}

// The criteria written out in the accepted form, with every name in brackets.
std::string Written(const std::vector<dao::Criterion>& terms) {
  std::string text;
  for (const dao::Criterion& c : terms) {
    char number[40];
    std::snprintf(number, sizeof number, "%.17g", c.value);
    text += (text.empty() ? "[" : " And [") + c.field + "] = " + number;
  }
  return text;
}

bool Same(const std::vector<dao::Criterion>& a, const std::vector<dao::Criterion>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].field != b[i].field || a[i].value != b[i].value) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<dao::Criterion> terms;
  try {
    terms = dao::ParseCriteria(text, "fuzz.mdb", "Z31");
  } catch (const dao::Error&) {
  }
  if (!terms.empty()) {
    const std::string again = Written(terms);
    if (!Same(dao::ParseCriteria(again, "fuzz.mdb", "Z31"), terms)) std::abort();
  }

  auto rs = dao::MakeSnapshot(Table(), "fuzz.mdb");
  try {
    rs->FindFirst(text);
  } catch (const dao::Error&) {
    return 0;
  }
  if (terms.empty()) std::abort();  // the search accepted what the parser refused
  if (!rs->NoMatch())
    for (const dao::Criterion& c : terms)
      if (!dao::Equals(rs->Fields(c.field).GetValue(), c.value)) std::abort();
  return 0;
}
