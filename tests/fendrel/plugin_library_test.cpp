// libfendrel.so as the host meets it: its dynamic symbols, registration in a per-user registry,
// creation by class name, start-up from the library's own folder, the menu entry, unloading; and
// korvex build / korvex run end to end, the transcript replaying the same mould.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cad/extension.h"
#include "korvex/host/document.h"
#include "korvex/host/host_classes.h"
#include "platform/com/class_table.h"
#include "platform/com/plugin_library.h"
#include "platform/com/registry.h"
#include "platform/forms/scripted/scripted_backend.h"
#include "tests/common/shell_command.h"

namespace {

namespace fs = std::filesystem;

// Returns standard output alone and drops the exit status, so a tool that is not installed shows
// up as an empty string, which the callers use to skip.
std::string Capture(const std::string& command) {
  return korvex::test::RunShellCommand(command).out;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, the same as an
// empty file, so callers that need the file to exist must check something else as well.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class LibraryTest : public ::testing::Test {
 protected:
  // The folder name holds the process id and the test name, so tests running at the same time do
  // not share a registry. XDG_CONFIG_HOME has to be set before the first registry call, otherwise
  // the registration would land in the user's own configuration.
  void SetUp() override {
    config = fs::temp_directory_path() /
             ("fendrel-registry-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    doc = korvex::Document::Create();
    korvex::InstallHostClasses(doc);
  }
  // Takes the test's back end out of the global slot before the next test. The error_code form of
  // remove_all does not throw when a file cannot be deleted, so cleaning up cannot hide the result
  // of the test.
  void TearDown() override {
    forms::SetBackend(nullptr);
    std::error_code ec;
    fs::remove_all(config, ec);
  }
  fs::path config;
  std::shared_ptr<korvex::Document> doc;
};

TEST(PluginLibrary, ExportsExactlyTheFourEntries) {
  if (Capture("command -v nm").empty()) GTEST_SKIP() << "nm is not installed";
  // nm prints address, type and name on a line, so the text after the last space is the symbol.
  std::istringstream lines(Capture("nm -D --defined-only '" FENDREL_LIBRARY "'"));
  std::set<std::string> symbols;
  for (std::string line; std::getline(lines, line);)
    if (auto space = line.rfind(' '); space != std::string::npos)
      symbols.insert(line.substr(space + 1));
  // Comparing whole sets fails on an extra export as well as on a missing one, so a helper that
  // becomes visible by accident is caught.
  EXPECT_EQ(symbols, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject",
                                            "DllRegisterServer", "DllUnregisterServer"}));
}

TEST_F(LibraryTest, RegisterCreateStartMenuUnregister) {
  auto library = com::PluginLibrary::Open(FENDREL_LIBRARY);
  ASSERT_EQ(library->RegisterServer(), com::kOk);
  ASSERT_TRUE(com::registry::Find("Fendrel.Class1"));

  // An empty answer script is enough, because nothing called below opens a dialog that needs an
  // answer.
  auto backend = forms::ScriptedBackend::FromText("", "answers");
  forms::SetBackend(backend);
  {
    // The object lives only inside this block. The library must report that it cannot be unloaded
    // while the object exists, and that it can once the block has released it, which is checked
    // right after the closing brace.
    cad::ObjectPtr plugin = com::CreateObject("Fendrel.Class1");
    EXPECT_EQ(plugin->ClassName(), "Fendrel.Class1");
    EXPECT_EQ(library->CanUnloadNow(), com::kFalse);

    // The arguments are passed as a vector the callee could write to, so the first one is read
    // again after the call to show that start-up left it alone.
    std::vector<cad::Variant> start{std::string("menu.mnu"), std::string("reserved")};
    EXPECT_EQ(cad::AsDouble(plugin->Invoke(cad::extension::kStartUp, start)), 1);
    EXPECT_EQ(std::get<std::string>(start[0]), "menu.mnu");

    // Neither 0 nor 2 is a menu command. The call still returns 1, as it does for a good command,
    // and the failure is to be read from CommandOutcome, whose text must begin with "failed".
    for (double menu : {0.0, 2.0}) {
      std::vector<cad::Variant> args{menu};
      EXPECT_EQ(cad::AsDouble(plugin->Invoke(cad::extension::kMenuExec, args)), 1);
      EXPECT_EQ(std::get<std::string>(plugin->GetProperty("CommandOutcome")).rfind("failed", 0),
                0u);
    }
    const std::string transcript = backend->TranscriptText();
    std::size_t bad = 0;
    // Counts the message once for each bad number. Moving on by one character after a hit keeps
    // find from returning the same place for ever.
    for (std::size_t at = 0; (at = transcript.find("Bad menu choice!", at)) != std::string::npos;
         ++at)
      ++bad;
    EXPECT_EQ(bad, 2u) << transcript;
    // The named entries of _Class1.
    std::vector<cad::Variant> none;
    for (const char* method : {"PulisciLeVariabili", "InitPiastre", "Readmess"})
      EXPECT_NO_THROW(plugin->Invoke(method, none)) << method;
    // An unknown name has to raise an error, which also gives the three calls above their meaning:
    // not throwing proves that those names exist.
    EXPECT_THROW(plugin->Invoke("NoSuchMethod", none), cad::DispatchError);
  }
  EXPECT_EQ(library->CanUnloadNow(), com::kOk);

  ASSERT_EQ(library->UnregisterServer(), com::kOk);
  EXPECT_FALSE(com::registry::Find("Fendrel.Class1"));
}

// What the start-up of the plug-in in `library` fails with; a start-up that does not fail is a
// test failure, and the text is then empty.
std::string StartUpError(const fs::path& library) {
  // Opens the file by path and creates the object from it directly, so no registration is needed
  // and the copy under test is the one that runs. The object is declared after the library and is
  // therefore destroyed before it.
  auto opened = com::PluginLibrary::Open(library);
  cad::ObjectPtr plugin = opened->CreateInstance("Fendrel.Class1");
  std::vector<cad::Variant> start{std::string(), std::string()};
  try {
    plugin->Invoke(cad::extension::kStartUp, start);
  } catch (const cad::DispatchError& e) {
    // The text is copied into the returned string before the exception, the object and the library
    // go away.
    return e.what();
  }
  ADD_FAILURE() << "start-up did not fail";
  return {};
}

// The message file is looked for beside the library, whatever the working folder holds.
TEST_F(LibraryTest, StartUpFailsNamingTheMissingMessageFile) {
  const fs::path lonely = config / "lonely";
  fs::create_directories(lonely);
  fs::copy_file(FENDREL_LIBRARY, lonely / "libfendrel.so");
  const fs::path cwd = fs::current_path();
  // With this working folder, a lookup relative to it would find a message file and start up
  // without an error, and the test would fail.
  fs::current_path(fs::path(FENDREL_LIBRARY).parent_path());  // holds a Messages.txt
  const std::string error = StartUpError(lonely / "libfendrel.so");
  EXPECT_NE(error.find((lonely / "Messages.txt").string()), std::string::npos) << error;
  // The working folder belongs to the whole process, so it is put back for later tests. The check
  // above is an EXPECT, which carries on after a failure, so this line is still reached.
  fs::current_path(cwd);
}

// A message file without the texts the plug-in shows stops the start-up, naming the file and the
// missing numbers, instead of giving blank dialogs.
TEST_F(LibraryTest, StartUpFailsNamingMissingMessages) {
  std::ifstream shipped(fs::path(FENDREL_LIBRARY).parent_path() / "Messages.txt", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(shipped)),
                        std::istreambuf_iterator<char>());
  std::string without955;
  // Copies the text line by line, each with its line end, and leaves out lines that begin with
  // "955,". A last line without a line end runs to the end of the text. Since end is always beyond
  // from, the loop finishes.
  for (std::size_t from = 0; from < all.size();) {
    std::size_t end = all.find('\n', from);
    end = end == std::string::npos ? all.size() : end + 1;
    if (all.compare(from, 4, "955,") != 0) without955 += all.substr(from, end - from);
    from = end;
  }
  std::string binary;
  // 37 is odd, so the values step through all 256 bytes before repeating: 11, 48, 85 and so on, 16
  // rounds in 4096 bytes. The file thus holds zero bytes, line ends and bytes that are not valid
  // UTF-8, in a fixed order that makes a failure repeatable.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37 + 11) % 256);
  // The expected text is searched for inside the error, so it may be only part of the list.
  // Neighbouring numbers are joined into ranges. Binary data must be reported like an empty file,
  // and a file lacking one message must name just that one.
  const std::pair<const char*, std::string> cases[] = {
      {"1-2, 4, 6, 50, 58, 60, 120-125, 500-507", ""},
      {"1-2, 4, 6, 50, 58, 60, 120-125, 500-507", binary},
      {"the messages 955", without955},
  };
  for (const auto& [says, text] : cases) {
    SCOPED_TRACE(says);
    const fs::path folder = config / "messages";
    // copy_file refuses to overwrite an existing file, so the folder of the previous case has to
    // go first.
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(FENDREL_LIBRARY, folder / "libfendrel.so");
    // The stream is a temporary that is closed at the end of this statement, so the text is on
    // disk before the library reads it.
    std::ofstream(folder / "Messages.txt", std::ios::binary) << text;
    const std::string error = StartUpError(folder / "libfendrel.so");
    EXPECT_NE(error.find((folder / "Messages.txt").string()), std::string::npos) << error;
    EXPECT_NE(error.find(says), std::string::npos) << error;
  }
}

// korvex build on the shipped catalogue, then korvex run on its transcript: the same drawing.
TEST_F(LibraryTest, BuildThenReplayTheTranscript) {
  const fs::path bin = fs::path(FENDREL_LIBRARY).parent_path();
  // Either form of the catalogue will do; the build is skipped only when both are absent.
  if (!fs::exists(bin / "DB" / "Hasco.sqlite") && !fs::exists(bin / "DB" / "Hasco.mdb"))
    GTEST_SKIP() << "the shipped catalogue is not built";
  const std::string korvex = (bin / "korvex").string();
  const std::string env = "XDG_CONFIG_HOME='" + config.string() + "' ";
  ASSERT_EQ(
      std::system((env + "'" + korvex + "' register '" FENDREL_LIBRARY "' >/dev/null").c_str()), 0);
  const fs::path first = config / "first", second = config / "second";
  const int built =
      std::system((env + "'" + korvex + "' build --type 1 --size 246_296 --no-picture --out '" +
                   first.string() + "' >/dev/null")
                      .c_str());
  // Shows the transcript on failure, as the command's standard output was thrown away.
  ASSERT_EQ(built, 0) << ReadFile(first / "transcript.txt");
  const int replayed =
      std::system((env + "'" + korvex + "' run --answers '" + (first / "transcript.txt").string() +
                   "' --no-picture --out '" + second.string() + "' >/dev/null")
                      .c_str());
  ASSERT_EQ(replayed, 0) << ReadFile(second / "transcript.txt");
  EXPECT_EQ(ReadFile(first / "drawing.json"), ReadFile(second / "drawing.json"));
  // Two missing dumps would also compare equal, because ReadFile gives an empty string for both.
  // Finding a K60 plate proves that there is a drawing to compare.
  EXPECT_NE(ReadFile(first / "drawing.json").find("K60/"), std::string::npos);
}

TEST_F(LibraryTest, BadArgumentsAreRefused) {
  const std::string korvex = (fs::path(FENDREL_LIBRARY).parent_path() / "korvex").string();
  // Each line is wrong in one way, such as a missing size, a step that is no plate step, or one
  // coordinate where two are needed. The last two use inf and nan, which common number parsers
  // accept, so they need a check of their own.
  for (const char* args :
       {"run", "run --menu x --out d", "build --type 4 --size 246_296 --out d",
        "build --type 1 --out d", "build --type 1 --size 246_296 --thickness 15=3 --out d",
        "build --type 2 --size 246_296 --at 1 --out d",
        "build --type 1 --size 246_296 --thickness 10=inf --out d",
        "build --type 1 --size 246_296 --at nan,0 --out d"}) {
    const int status = std::system(("'" + korvex + "' " + args + " 2>/dev/null").c_str());
    // Status 2 is kept for a command line that is refused; a run that starts but does not complete
    // gives 1. std::system returns a wait status, from which WEXITSTATUS takes the exit code.
    EXPECT_EQ(WEXITSTATUS(status), 2) << args;
  }
}

}  // namespace

namespace {

// korvex as a user runs it, with the registry of the test; stdout and stderr kept apart.
struct CommandRun {
  // Stays at -1 until the command has run, so an unfilled result cannot pass for success.
  int status = -1;
  std::string out, err;
};

// Sends standard error to a file in the test's folder, because the shell helper's output field is
// used for standard output alone. The variables are set in front of the command and so apply to
// this run only. `args` goes in as it is, so callers must quote the paths in it. The next run
// overwrites the error file, which is why it is read before returning.
CommandRun RunKorvex(const fs::path& config, const std::string& args,
                     const std::string& environment = "") {
  const fs::path bin = fs::path(FENDREL_LIBRARY).parent_path();
  const fs::path err = config / "stderr.txt";
  CommandRun run;
  const std::string command = environment + " XDG_CONFIG_HOME='" + config.string() + "' '" +
                              (bin / "korvex").string() + "' " + args + " 2>'" + err.string() + "'";
  const korvex::test::ShellOutcome outcome = korvex::test::RunShellCommand(command);
  run.status = outcome.status;
  run.out = outcome.out;
  run.err = ReadFile(err);
  return run;
}

bool ShippedCatalogue() {
  const fs::path bin = fs::path(FENDREL_LIBRARY).parent_path();
  return fs::exists(bin / "DB" / "Hasco.sqlite") || fs::exists(bin / "DB" / "Hasco.mdb");
}

// Lists one level only, without paths. A set makes the comparison independent of the order in
// which the folder is read. A folder that does not exist throws, so a caller also learns that the
// folder was created.
std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A run that did not complete leaves only its transcript, says why on stderr in the user's words
// (with the choices there are) and exits 1.
TEST_F(LibraryTest, RunsThatDoNotCompleteWriteNoMouldFiles) {
  if (!ShippedCatalogue()) GTEST_SKIP() << "the shipped catalogue is not built";
  ASSERT_EQ(RunKorvex(config, "register '" FENDREL_LIBRARY "'").status, 0);
  { std::ofstream(config / "escape.txt") << "dialog FrmChoice\nescape\n"; }
  // `said` holds the pieces of text that must all appear on standard error, in no fixed order.
  struct Case {
    std::string args;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"build --type 1 --size bogus", {"no mould size \"bogus\"", "095_095, 096_096", "596_596"}},
      {"build --type 2 --size 156_156 --thickness 30=28",
       {"plate step 30 of size 156_156 offers no thickness of 28 mm", "27, 36"}},
      {"run --answers '" + (config / "escape.txt").string() + "'", {"cancelled"}},
  };
  for (const Case& c : cases) {
    const fs::path out = config / "out";
    // Files from the previous case would otherwise be counted as written by this one.
    fs::remove_all(out);
    const CommandRun run = RunKorvex(config, c.args + " --no-picture --out '" + out.string() + "'");
    EXPECT_EQ(run.status, 1) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
    for (const std::string& text : c.said)
      EXPECT_NE(run.err.find(text), std::string::npos) << c.args << "\n" << run.err;
    // The reason for stopping must stand alone, without a further remark that an option or answer
    // was not used.
    EXPECT_EQ(run.err.find("was not used"), std::string::npos) << run.err;
    EXPECT_EQ(FilesIn(out), std::set<std::string>{"transcript.txt"}) << c.args;
  }
}

// The first unregister proves that the entry can be removed; the second then finds nothing and
// must say so with status 1 instead of passing quietly.
TEST_F(LibraryTest, UnregisteringWhatIsNotRegisteredFails) {
  const std::string lib = "'" FENDREL_LIBRARY "'";
  ASSERT_EQ(RunKorvex(config, "register " + lib).status, 0);
  EXPECT_EQ(RunKorvex(config, "unregister " + lib).status, 0);
  const CommandRun again = RunKorvex(config, "unregister " + lib);
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("no registration"), std::string::npos) << again.err;
}

// A build in a comma locale with fractional answers replays the same mould in the C locale.
TEST_F(LibraryTest, ATranscriptReplaysTheSameMouldInAnotherLocale) {
  if (!ShippedCatalogue()) GTEST_SKIP() << "the shipped catalogue is not built";
  // locale -a spells the name utf8 while LC_ALL below uses UTF-8; both mean the same locale.
  // Without it the program would run with a decimal point and the test would prove nothing.
  if (Capture("locale -a").find("de_DE.utf8") == std::string::npos)
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  ASSERT_EQ(RunKorvex(config, "register '" FENDREL_LIBRARY "'").status, 0);
  const fs::path first = config / "first", second = config / "second";
  // On the command line a comma separates two values, so the fractions need a point even in a
  // locale whose decimal sign is a comma.
  const CommandRun built = RunKorvex(config,
                                     "build --type 2 --size 246_296 --at 10.5,-20.25 --gaps "
                                     "0.5,1.5 --thickness 10=27 --no-picture --out '" +
                                         first.string() + "'",
                                     "LC_ALL=de_DE.UTF-8");
  ASSERT_EQ(built.status, 0) << built.err;
  const std::string transcript = ReadFile(first / "transcript.txt");
  // The transcript must keep the point whatever the locale of the run that wrote it, or the replay
  // under LC_ALL=C would read another number.
  EXPECT_NE(transcript.find("type Text1 \"10.5\""), std::string::npos) << transcript;
  EXPECT_EQ(transcript.find("10,5"), std::string::npos) << transcript;
  const CommandRun replayed = RunKorvex(config,
                                        "run --answers '" + (first / "transcript.txt").string() +
                                            "' --no-picture --out '" + second.string() + "'",
                                        "LC_ALL=C");
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(ReadFile(first / "drawing.json"), ReadFile(second / "drawing.json"));
  // The answers were taken: the injection plate centred at X 10.5, Y -20.25, on the 0.5 mm gap.
  std::vector<std::vector<double>> boxes;
  // Walks from the solids to their records and to the pairs of key and text in these, collecting
  // the box of each solid whose CODE starts with the wanted plate, size and thickness.
  const nlohmann::json dump = nlohmann::json::parse(ReadFile(second / "drawing.json"));
  for (const auto& solid : dump.at("solids"))
    for (const auto& record : solid.at("records"))
      for (const auto& text : record.at("texts"))
        if (text.at(0) == "CODE" &&
            text.at(1).get<std::string>().rfind("K20/ 246  296/ 27/", 0) == 0)
          boxes.push_back(solid.at("bbox").get<std::vector<double>>());
  // X runs from 10.5 - 123 to 10.5 + 123, Y from -20.25 - 148 to -20.25 + 148, and Z from the gap
  // of 0.5 to 0.5 + 27. These are all multiples of a quarter, which a double holds exactly, so
  // plain equality works. A second matching plate would fail too.
  EXPECT_EQ(boxes, (std::vector<std::vector<double>>{{-112.5, -168.25, 0.5, 133.5, 127.75, 27.5}}));
}

}  // namespace

namespace {

// The plug-in with a message file of its own: a copy of the library beside a copy of the shipped
// catalogue and pictures, its message 600 (a treatment, in every BOM row) replaced by `line600`.
fs::path PluginWithMessage(const fs::path& where, const std::string& line600) {
  // `where` must be a new folder, since copying onto an existing library fails. The message file
  // is written in binary mode, so the bytes of `line600` arrive in the encoding the caller chose.
  // The stream is closed on return, before the caller starts the plug-in.
  const fs::path bin = fs::path(FENDREL_LIBRARY).parent_path();
  fs::create_directories(where);
  fs::copy_file(FENDREL_LIBRARY, where / "libfendrel.so");
  fs::copy(bin / "DB", where / "DB", fs::copy_options::recursive);
  fs::copy(bin / "icon", where / "icon", fs::copy_options::recursive);
  std::istringstream shipped(ReadFile(bin / "Messages.txt"));
  std::ofstream out(where / "Messages.txt", std::ios::binary);
  for (std::string line; std::getline(shipped, line);)
    out << (line.rfind("600,", 0) == 0 ? line600 : line) << "\n";
  return where / "libfendrel.so";
}

// Message files saved as UTF-8 and in Windows-1252 both give a complete build whose drawing,
// dump and BOM carry the text in UTF-8.
TEST_F(LibraryTest, MessageFilesInEitherEncodingBuildAndSave) {
  if (!ShippedCatalogue()) GTEST_SKIP() << "the shipped catalogue is not built";
  const std::string utf8 = "Einsatzgeh\xC3\xA4rtet";
  // The same word in two encodings: the umlaut is C3 A4 in UTF-8 and the single byte E4 in
  // Windows-1252. E4 followed by "r" is not valid UTF-8, so the second file can be told apart from
  // the first.
  for (const std::string& line : {"600," + utf8, std::string("600,Einsatzgeh\xE4rtet")}) {
    const fs::path folder = config / (line == "600," + utf8 ? "utf8" : "cp1252");
    const fs::path library = PluginWithMessage(folder / "plugin", line);
    // Both rounds use the same registry and class name, so the copy has to be registered again
    // before its own build.
    ASSERT_EQ(RunKorvex(config, "register '" + library.string() + "'").status, 0);
    const CommandRun built =
        RunKorvex(config, "build --type 1 --size 246_296 --no-picture --out '" +
                              (folder / "out").string() + "'");
    EXPECT_EQ(built.status, 0) << built.err;
    // The search is for the UTF-8 bytes in both rounds, so a Windows-1252 text that was passed
    // through unconverted is not found.
    for (const char* file : {"drawing.kxd", "drawing.json", "bom.json", "bom.csv"})
      EXPECT_NE(ReadFile(folder / "out" / file).find(utf8), std::string::npos) << file;
    const auto doc = korvex::Document::Load(folder / "out" / "drawing.kxd");
    // Loading the saved drawing shows that the text did not damage the file, and more than 30
    // solids is well beyond the nine plate records, so the other parts were built too.
    EXPECT_GT(doc->SolidCount(), 30u);
  }
}

}  // namespace
