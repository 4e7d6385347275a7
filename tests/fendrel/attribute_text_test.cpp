// Numbers in attribute texts (the same in every locale) and in the dialogs (the user's locale),
// and the plate's DIMENSION and CODE to the character.
#include <gtest/gtest.h>

#include <locale>

#include "fendrel/core/bom_record.h"
#include "fendrel/core/number_text.h"

namespace fendrel {
namespace {

TEST(NumberText, Cases) {
  // A number that is not negative starts with a blank where the minus sign would stand, a fraction
  // has no zero before its point, and 2/3 stops at 15 significant digits.
  const std::pair<double, const char*> cases[] = {
      {27, " 27"},
      {246, " 246"},
      {0.5, " .5"},
      {-0.25, "-.25"},
      {0, " 0"},
      {-0.0, " 0"},
      {1.5, " 1.5"},
      {-12, "-12"},
      {0.1, " .1"},
      {1234567, " 1234567"},
      {2.0 / 3, " .666666666666667"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(NumberText(value), text) << value;
}

// The locale constructor throws when the system lacks the name; the empty result lets callers skip
// their comma checks.
std::optional<std::locale> CommaLocale() {
  try {
    return std::locale("de_DE.UTF-8");
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

TEST(PlateTexts, RecordThreeExample) {
  PlateRecord r;
  r.Code = "K20";
  r.SizeX = 246;
  r.SizeY = 296;
  r.Thickness = 27;
  EXPECT_EQ(PlateDimension(r), " 246 x 296 x 27");
  // The double space is the separator plus the blank that leads " 296".
  EXPECT_EQ(PlateCode(r, "M"), "K20/ 246  296/ 27/M");
}

TEST(PlateTexts, DimensionIgnoresACommaLocaleWhileTheListFollowsIt) {
  auto de = CommaLocale();
  if (!de) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  // The global locale is process-wide, so it must be restored before the test ends; a fatal
  // assertion in between would leave the comma to later tests.
  const std::locale old = std::locale::global(*de);
  PlateRecord r;
  r.Code = "K60";
  r.SizeX = 140;
  r.SizeY = 296;
  r.Thickness = 1.5;
  EXPECT_EQ(PlateDimension(r), " 140 x 296 x 1.5");
  EXPECT_EQ(PlateCode(r, "St"), "K60/ 140  296/ 1.5/St");
  std::locale::global(old);
  EXPECT_EQ(ListText(1.5, *de), "1,5");
  EXPECT_EQ(ParseNumber("1,5", *de), 1.5);
  EXPECT_EQ(ParseNumber(ListText(0.1, *de), *de), 0.1);
}

TEST(ParseNumber, AcceptsOnlyWholeNumbers) {
  const std::locale& c = std::locale::classic();
  EXPECT_EQ(ParseNumber("100", c), 100);
  EXPECT_EQ(ParseNumber(" -12.5 ", c), -12.5);
  EXPECT_EQ(ParseNumber("+3", c), 3);
  // "1e999" is well formed but overflows a double.
  for (const char* bad : {"", "abc", "12abc", "1,5", "1.2.3", "inf", "nan", "1e999", "--1"})
    EXPECT_FALSE(ParseNumber(bad, c)) << bad;
  if (auto de = CommaLocale()) {
    // The dot is the German grouping mark, so "1.5" must be refused, not read as 15.
    EXPECT_FALSE(ParseNumber("1.5", *de));
  }
}

}  // namespace
}  // namespace fendrel
