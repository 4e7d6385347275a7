// Loading the message table: comment lines, the leading number, the text after the first comma,
// and the errors that stop the start-up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fendrel/core/messages.h"

namespace fendrel {
namespace {

// Writes small message files to the temporary folder, loads them with ReadMessageFile and compares
// entries of the table it fills. Binary mode passes line ends and raw bytes through unchanged,
// which the encoding and Windows rows depend on. The stream is a temporary, so the file is closed
// before its path is returned, and the process id keeps parallel runs apart. Whoever calls this
// removes the file.
std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
  auto path = std::filesystem::temp_directory_path() /
              ("fendrel-messages-" + std::to_string(::getpid()) + "-" + name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The name serves as both test name and part of the file name, so it must be unique and hold only
// letters, digits or underscores.
struct Case {
  const char* name;
  const char* file;
  int number;
  const char* text;
};

const Case kCases[] = {
    {"CommentWithComma", "' 12,not a message\n12,kept\n", 12, "kept"},
    {"ApostropheInsideText", "7,an apostrophe's line\n", 7, ""},
    {"LeadingBlankAndSecondComma", "12, first, second\n", 12, " first, second"},
    {"EmptyText", "58,\n", 58, ""},
    {"LettersCountAsZero", "abc,text of zero\n", 0, "text of zero"},
    {"HalfRoundsDown", "12.5,twelve\n", 12, "twelve"},
    {"HalfRoundsUp", "13.5,fourteen\n", 14, "fourteen"},
    {"LaterLineWins", "500,first\n500,second\n", 500, "second"},
    {"NoComma", "501 no comma\n", 501, ""},
    {"BlanksBeforeNumber", "  42,forty-two\n", 42, "forty-two"},
    {"WindowsLineEnds", "3,text\r\n", 3, "text"},
    {"NumberReadAsFarAsItGoes", "9x,nine\n", 9, "nine"},
    {"Largest", "1000,last\n", 1000, "last"},
    // Saved as UTF-8, the text is kept; saved in Windows-1252, it is read as such.
    {"Utf8", "600,Einsatzgeh\xC3\xA4rtet \xE2\x82\xAC\n", 600,
     "Einsatzgeh\xC3\xA4rtet \xE2\x82\xAC"},
    {"Windows1252", "600,Einsatzgeh\xE4rtet \x80\n", 600, "Einsatzgeh\xC3\xA4rtet \xE2\x82\xAC"},
    // One byte that is not UTF-8 makes the whole file single-byte: the other lines read so too.
    {"OneStrayByteDecidesTheFile", "1,\xC3\xA4\n2,\xE4\n", 1, "\xC3\x83\xC2\xA4"},
    {"CutSequence", "3,end \xC3\n", 3, "end \xC3\x83"},
    {"OverlongSlash", "4,\xC0\xAF\n", 4, "\xC3\x80\xC2\xAF"},
    {"Surrogate", "5,\xED\xA0\x80\n", 5, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
    {"UnassignedByteKeepsItsNumber", "6,\x81\n", 6, "\xC2\x81"},
};

class ReadmessCase : public ::testing::TestWithParam<Case> {};

TEST_P(ReadmessCase, StoresTheText) {
  const Case& c = GetParam();
  std::array<std::string, kMessageCount> table;
  const auto file = WriteFile(c.name, c.file);
  ReadMessageFile(file, table);
  EXPECT_EQ(table[static_cast<std::size_t>(c.number)], c.text);
  std::filesystem::remove(file);
}

// Naming each test after its row makes a failure show the row instead of an index.
INSTANTIATE_TEST_SUITE_P(Lines, ReadmessCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Readmess, CommaAtPosition1000IsSkipped) {
  std::array<std::string, kMessageCount> table;
  // One digit and 998 blanks put the first comma at position 1000, counted from 1; the second line
  // has one blank less, so its comma is at 999 and is still found.
  const auto file = WriteFile(
      "long", "5" + std::string(998, ' ') + ",far\n6" + std::string(997, ' ') + ",near\n");
  ReadMessageFile(file, table);
  EXPECT_EQ(table[5], "");
  EXPECT_EQ(table[6], "near");
  std::filesystem::remove(file);
}

TEST(Readmess, NumberOutsideTheTableStopsAndNamesFileAndLine) {
  // One number above the table, one below it and one too large for a double. The bad line is the
  // second, between two good ones, to show that earlier entries stay stored and later lines are
  // not read.
  for (const char* bad : {"1001,too far\n", "-3,negative\n", "1e400,huge\n"}) {
    std::array<std::string, kMessageCount> table;
    const auto file = WriteFile("range", std::string("1,kept\n") + bad + "2,never read\n");
    try {
      ReadMessageFile(file, table);
      // Unlike FAIL, this does not leave the test, so the file is still removed and the other
      // numbers get their turn.
      ADD_FAILURE() << bad << " was accepted";
    } catch (const MessageFileError& e) {
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
    EXPECT_EQ(table[1], "kept");
    EXPECT_EQ(table[2], "");
    std::filesystem::remove(file);
  }
}

TEST(Readmess, MissingFileNamesIt) {
  std::array<std::string, kMessageCount> table;
  // The folder itself does not exist, so opening fails without anything to clean up afterwards.
  const auto file =
      std::filesystem::temp_directory_path() / "fendrel-no-such-folder" / "Messages.txt";
  try {
    ReadMessageFile(file, table);
    FAIL() << "no error";
  } catch (const MessageFileError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos);
  }
}

// The shipped file: every text the dialogs use is there, and no line is lost to an apostrophe.
TEST(Readmess, ShippedFileFillsEveryNumberInUse) {
  std::array<std::string, kMessageCount> table;
  // FENDREL_SOURCE_DIR must expand to a quoted literal, since it is joined to the path at compile
  // time.
  ReadMessageFile(FENDREL_SOURCE_DIR "/data/Messages.txt", table);
  // This list is kept by hand: a number newly used by a dialog is covered only once it is added
  // here.
  std::vector<int> used{1, 2, 4, 6, 50, 58, 60};
  for (int n = 120; n <= 125; ++n) used.push_back(n);
  for (int n = 500; n <= 507; ++n) used.push_back(n);
  for (int n = 510; n <= 516; ++n) used.push_back(n);
  for (int n = 550; n <= 553; ++n) used.push_back(n);
  for (int n = 558; n <= 564; ++n) used.push_back(n);
  for (int n = 600; n <= 604; ++n) used.push_back(n);
  for (int n : {951, 952, 953, 954, 955, 956, 959, 960, 980, 981, 982, 983, 984, 985, 986})
    used.push_back(n);
  // EXPECT rather than ASSERT, so one run reports every empty number.
  for (int n : used) EXPECT_FALSE(table[static_cast<std::size_t>(n)].empty()) << "message " << n;
}

}  // namespace
}  // namespace fendrel
