// The lookup skeleton: criterion numbers, the exchange sort with companions, the two selection
// rules, candidates from a link table, and the messages of empty tables and missing rows.
#include <clocale>
#include <cmath>
#include <cstdint>

#include "component_fixture.h"
#include "fendrel/components/catalogue_lookup.h"
#include "fendrel/components/placement_core.h"
#include "fendrel/core/message_numbers.h"

namespace fendrel {
namespace {

using testing::ComponentTest;
using testing::FixtureTable;
using testing::WriteCatalogue;

TEST(PlainNumber, WritesTheCriterionForm) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{12, "12"},         {12.5, "12.5"},
                        {0.5, "0.5"},       {-0.25, "-0.25"},
                        {0, "0"},           {-0.0, "0"},
                        {100, "100"},       {1e20, "100000000000000000000"},
                        {0.0001, "0.0001"}, {1.0 / 3, "0.333333333333333"},
                        {0.1 + 0.2, "0.3"}};
  for (const Case& c : cases) EXPECT_EQ(PlainNumber(c.value), c.text) << c.value;
}

TEST(PlainNumber, IgnoresACommaLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale here";
  EXPECT_EQ(PlainNumber(12.5), "12.5");
  std::setlocale(LC_ALL, saved.c_str());
}

Candidates Of(std::vector<double> values, std::vector<double> companions = {}) {
  Candidates c;
  c.Values = std::move(values);
  c.HasCompanions = !companions.empty();
  c.Companions = std::move(companions);
  return c;
}

TEST(SortCandidates, SortsAscendingAndBothRulesSelect) {
  Candidates c = Of({40, 25, 30, 25});
  SortCandidates(c);
  EXPECT_EQ(c.Values, (std::vector<double>{25, 25, 30, 40}));

  struct Case {
    bool largestNotAbove;
    double limit;
    std::optional<int> index;
  };
  const Case cases[] = {
      {true, 29, 1},  {true, 24, std::nullopt},  {true, 40, 3},  {true, 25, 1},
      {false, 26, 2}, {false, 41, std::nullopt}, {false, 25, 0}, {false, 0, 0},
  };
  for (const Case& k : cases) {
    const auto got = k.largestNotAbove ? LargestNotAbove(c, k.limit) : SmallestNotBelow(c, k.limit);
    EXPECT_EQ(got, k.index) << (k.largestNotAbove ? "LargestNotAbove " : "SmallestNotBelow ")
                            << k.limit;
  }
  const Candidates none;
  EXPECT_EQ(LargestNotAbove(none, 100), std::nullopt);
  EXPECT_EQ(SmallestNotBelow(none, 0), std::nullopt);
}

TEST(SortCandidates, EqualLengthsSwapTheirCompanionsByTheExchangeRule) {
  struct Case {
    std::vector<double> values, companions;
    std::vector<double> sortedCompanions;
  };
  // Every pass swaps equal neighbours too, so with n entries an equal pair is exchanged once per
  // pass while it stands together.
  const Case cases[] = {
      {{30, 30}, {1, 2}, {2, 1}},            // one pass: swapped once
      {{30, 30, 30}, {1, 2, 3}, {3, 1, 2}},  // two passes over three equal entries
      {{40, 30, 30}, {9, 1, 2}, {2, 1, 9}},
      {{30, 40, 30}, {1, 9, 2}, {2, 1, 9}},
  };
  for (const Case& k : cases) {
    Candidates c = Of(k.values, k.companions);
    SortCandidates(c);
    EXPECT_EQ(c.Companions, k.sortedCompanions);
  }
  // SmallestNotBelow takes the companion at the first of the two equal positions.
  Candidates c = Of({30, 30}, {1, 2});
  SortCandidates(c);
  EXPECT_EQ(c.Companions[static_cast<std::size_t>(*SmallestNotBelow(c, 30))], 2);
}

// The sort takes shortcuts for long tables; whatever the table, it must end exactly where the
// rule's n - 1 passes of swapping greater-or-equal neighbours end, companions included.
TEST(ExchangeSort, EndsWhereTheRulesPassesEnd) {
  const auto byTheRule = [](std::vector<double> v, std::vector<double> c) {
    for (std::size_t pass = 0; pass + 1 < v.size(); ++pass)
      for (std::size_t i = 0; i + 1 < v.size(); ++i)
        if (v[i] >= v[i + 1]) std::swap(v[i], v[i + 1]), std::swap(c[i], c[i + 1]);
    return std::make_pair(v, c);
  };
  const auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](double x, double y) {
             return (std::isnan(x) && std::isnan(y)) ||
                    (x == y && std::signbit(x) == std::signbit(y));
           });
  };
  std::vector<std::pair<std::vector<double>, std::vector<double>>> tables = {
      {{}, {}},
      {{5}, {1}},
      {{30, 30, 30, 30}, {1, 2, 3, 4}},         // one run, companions differ
      {{30, 30, 30, 30}, {7, 7, 7, 7}},         // one run, nothing to tell apart
      {{50, 40, 30, 20, 10}, {1, 2, 3, 4, 5}},  // falling
      {{0.0, -0.0, 0.0}, {1, 1, 1}},            // equal values with different signs
      {{2, NAN, 1, NAN}, {1, 2, 3, 4}},         // values that equal nothing
      // Equal values behind ever more greater ones settle one pass after another.
      {{5, 9, 5, 9, 5, 9, 5, 5}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {{3, 3, 2, 2, 1, 1}, {1, 2, 3, 4, 5, 6}},  // falling runs
  };
  // Small values give many ties, the case where the order can be seen; a companion that names
  // its entry shows any entry out of place. Some tables mix in NaN and zeros of either sign.
  std::uint32_t seed = 12345;
  const auto next = [&](std::uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>((seed >> 16) % range);
  };
  for (int t = 0; t < 1200; ++t) {
    const std::size_t n = 1 + static_cast<std::size_t>(next(t % 5 ? 40 : 8));
    const std::uint32_t distinct = t % 2 ? 4 : 40;
    std::vector<double> v(n), c(n);
    for (std::size_t i = 0; i < n; ++i) {
      v[i] = next(distinct);
      if (t % 7 == 0 && next(6) == 0) v[i] = NAN;
      if (t % 11 == 0 && v[i] == 0 && next(2) == 0) v[i] = -0.0;
      c[i] = t % 3 == 0 ? next(3) : static_cast<double>(i);
    }
    tables.emplace_back(v, c);
  }
  for (const auto& [values, companions] : tables) {
    const auto [v, c] = byTheRule(values, companions);
    std::vector<double> gotValues = values, gotCompanions = companions;
    ExchangeSort(gotValues, &gotCompanions);
    EXPECT_TRUE(same(gotValues, v) && same(gotCompanions, c))
        << ::testing::PrintToString(values) << " / " << ::testing::PrintToString(companions);
    std::vector<double> alone = values;
    ExchangeSort(alone);
    EXPECT_TRUE(same(alone, v)) << ::testing::PrintToString(values);
  }
}

class LookupTablesTest : public ComponentTest {
 protected:
  void Open(const std::vector<FixtureTable>& catalogue, const std::vector<FixtureTable>& rules) {
    WriteCatalogue(CataloguePath(), catalogue);
    WriteCatalogue(RulePath(), rules);
    OpenCatalogue(s);
  }
};

TEST_F(LookupTablesTest, CollectsCandidatesWithCompanionAndFilter) {
  Open({{"Z31", {"D"}, {{8.0}}},
        {"Z31_Link",
         {"D", "L", "B", "T"},
         {{8.0, 40.0, 28.0, 1.0},
          {10.0, 30.0, 32.0, 1.0},
          {8.0, 25.0, 22.0, 2.0},
          {8.0, 30.0, 22.0, 1.0},
          {8.0, 25.0, 99.0, 1.0}}}},
       {});
  SetFamilyTables(s, {"Z31", "Z31_Link", "", ""});
  RuleTables rule;
  ASSERT_TRUE(OpenFamilyTables(s, rule));

  Candidates all = CollectCandidates(s, 8, 1, 2);
  EXPECT_EQ(all.Values, (std::vector<double>{40, 25, 30, 25}));
  EXPECT_EQ(all.Companions, (std::vector<double>{28, 22, 22, 99}));
  SortCandidates(all);
  EXPECT_EQ(all.Values, (std::vector<double>{25, 25, 30, 40}));

  Candidates filtered = CollectCandidates(s, 8, 1, std::nullopt, CandidateFilter{3, 1});
  EXPECT_EQ(filtered.Values, (std::vector<double>{40, 30, 25}));
  EXPECT_FALSE(filtered.HasCompanions);

  EXPECT_EQ(CollectCandidates(s, 12, 1).Count(), 0);
  EXPECT_THROW(CollectCandidates(s, 8, 7), dao::Error);
}

TEST_F(LookupTablesTest, CollectsMoreThanAHundredAndOneCandidates) {
  FixtureTable link{"Z11_Link", {"D1", "L"}, {}};
  for (int i = 0; i < 150; ++i) link.rows.push_back({12.0, double(150 - i)});
  Open({{"Z11", {"D1"}, {{12.0}}}, link}, {});
  SetFamilyTables(s, {"Z11", "Z11_Link", "", ""});
  RuleTables rule;
  ASSERT_TRUE(OpenFamilyTables(s, rule));
  Candidates c = CollectCandidates(s, 12, 1);
  ASSERT_EQ(c.Count(), 150);
  SortCandidates(c);
  EXPECT_EQ(c.Values.front(), 1);
  EXPECT_EQ(c.Values.back(), 150);
}

TEST_F(LookupTablesTest, EmptyTablesFailWithTheirMessages) {
  struct Case {
    const char* emptyTable;
    const char* message;
  };
  const Case cases[] = {
      {"Z11", "M951 (Z11)"}, {"Z11_Link", "M952 (Z11_Link)"}, {"LPB1", "M951 (LPB1)"}};
  for (const Case& c : cases) {
    auto rowsUnless = [&](const char* name, std::vector<testing::Cell> row) {
      return std::string(name) == c.emptyTable ? std::vector<std::vector<testing::Cell>>{}
                                               : std::vector<std::vector<testing::Cell>>{row};
    };
    Open({{"Z11", {"D1"}, rowsUnless("Z11", {12.0})},
          {"Z11_Link", {"D1", "L"}, rowsUnless("Z11_Link", {12.0, 36.0})}},
         {{"LPB1", {"RD1"}, rowsUnless("LPB1", {12.0})}});
    SetFamilyTables(s, {"Z11", "Z11_Link", kRuleDbPath, "LPB1"});
    backend->messages.clear();
    backend->beeps = 0;
    RuleTables rule;
    EXPECT_FALSE(OpenFamilyTables(s, rule)) << c.emptyTable;
    EXPECT_EQ(backend->beeps, 1) << c.emptyTable;
    EXPECT_EQ(backend->messages, std::vector<std::string>{c.message}) << c.emptyTable;
  }
}

TEST_F(LookupTablesTest, KeyedReadsFindTheRowOrNameTableAndSize) {
  Open({{"Z11", {"D1", "D3"}, {{12.0, 18.0}, {12.5, 19.0}, {16.0, 22.0}}}}, {});
  SetFamilyTables(s, {"Z11", "", "", ""});
  ASSERT_TRUE(OpenPartTable(s));
  dao::Recordset& part = *s.PartRecordset;

  ASSERT_TRUE(FindKeyedRow(s, part, "D1", 12.5, msg::kNoCatalogueRow));
  EXPECT_EQ(FieldValue(part, "D3"), 19);
  ASSERT_TRUE(FindKeyedRow(s, part, "D1", 16, msg::kNoCatalogueRow));
  EXPECT_EQ(FieldValue(part, "D3"), 22);
  EXPECT_EQ(backend->beeps, 0);

  // A size without a row is reported, not read from whichever row the recordset stands on.
  EXPECT_FALSE(FindKeyedRow(s, part, "D1", 20, msg::kNoCatalogueRow));
  EXPECT_EQ(backend->beeps, 1);
  EXPECT_EQ(backend->messages, std::vector<std::string>{"M961 (Z11, D1 = 20)"});
}

}  // namespace
}  // namespace fendrel
