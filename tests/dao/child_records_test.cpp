// The records the Jet back end's child hands back: every kind of value comes back as it went,
// and a stream cut anywhere (a child ended at a bound while writing) gives exactly the records
// written whole before the cut, never a half-read table.
#include "platform/dao/child_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dao {
namespace {

std::string Dump(const ChildRecord& r) {
  std::string out = std::string(1, static_cast<char>(r.kind)) + std::to_string(r.index) + "|";
  for (const std::string& t : r.tables) out += t + "|";
  out += r.table.name + "|";
  for (const Column& c : r.table.columns)
    out += c.name + ":" + std::to_string(static_cast<int>(c.type)) + "|";
  for (const auto& row : r.table.rows)
    for (const Value& v : row)
      out += IsNull(v) ? "<null>|"
             : std::holds_alternative<double>(v)
                 ? std::to_string(std::get<double>(v)) +
                       (std::signbit(std::get<double>(v)) ? "-|" : "|")
                 : "'" + std::get<std::string>(v) + "'|";
  return out + r.message + "|" + r.field;
}

TEST(ChildRecords, ComeBackWholeOrNotAtAll) {
  const TableData table{"Umsätze",
                        {{"ID", ColumnType::Integer},
                         {"Bild", ColumnType::Binary},
                         {"Preis", ColumnType::Real},
                         {"Leer", ColumnType::Any}},
                        {{1.0, std::string("\0\xff\x01", 3), 22.5, Null{}},
                         {-0.0, std::string(), std::numeric_limits<double>::max(), "Straße"}}};
  const std::string pieces[] = {
      TablesRecord({"Umsätze", "Order Details", ""}), TableRecord(0, table),
      ErrorRecord(1, "the file is damaged: a row cannot be decoded", "Discount"),
      TableRecord(2, TableData{"", {}, {}})};
  std::string stream;
  std::vector<std::size_t> ends;  // where each record ends in the stream
  for (const std::string& piece : pieces) ends.push_back((stream += piece).size());
  const auto whole = ParseRecords(stream);
  ASSERT_EQ(whole.size(), 4u);
  EXPECT_EQ(whole[0].kind, RecordKind::Tables);
  EXPECT_EQ(whole[0].index, kWholeFile);
  EXPECT_EQ(whole[0].tables, (std::vector<std::string>{"Umsätze", "Order Details", ""}));
  ChildRecord expected;
  expected.kind = RecordKind::Table;
  expected.index = 0;
  expected.table = table;
  EXPECT_EQ(Dump(whole[1]), Dump(expected));
  EXPECT_EQ(whole[2].kind, RecordKind::Error);
  EXPECT_EQ(whole[2].index, 1u);
  EXPECT_EQ(whole[2].message, "the file is damaged: a row cannot be decoded");
  EXPECT_EQ(whole[2].field, "Discount");
  EXPECT_EQ(whole[3].index, 2u);

  // Cut after every byte: the records before the cut, identical, and nothing of the one cut.
  for (std::size_t cut = 0; cut < stream.size(); ++cut) {
    const auto parsed = ParseRecords(std::string_view(stream).substr(0, cut));
    std::size_t complete = 0;
    while (complete < ends.size() && ends[complete] <= cut) ++complete;
    ASSERT_EQ(parsed.size(), complete) << "cut at " << cut;
    for (std::size_t i = 0; i < complete; ++i) EXPECT_EQ(Dump(parsed[i]), Dump(whole[i]));
  }
}

}  // namespace
}  // namespace dao
