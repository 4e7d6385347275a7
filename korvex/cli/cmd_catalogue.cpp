// `korvex catalogue import FILE.mdb OUT.sqlite [--supplier NAME]`: copies a Jet catalogue into an
// SQLite catalogue, table by table, with column types and values, so that a supplier's own file
// can replace the shipped one. OUT is replaced only once the whole copy is written; its table
// Metadata says which file it came from, whose it is and when it was imported.
// The Jet library's warnings are shown only with --library-messages (the Jet back end reads in a
// bounded child and keeps them apart).
// `korvex catalogue check [--library-messages] DIR`: runs the catalogue checker on the Hasco and
// rule files of a folder.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "korvex/cli/command.h"
#include "korvex/cli/stdout_file.h"
#include "platform/dao/copy_catalogue.h"
#include "platform/dao/dao.h"
#include "platform/dao/library_messages.h"
#include "tools/catalogue/catalogue_check.h"

namespace korvex::cli {
namespace {

namespace fs = std::filesystem;

std::string TodayUtc() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

dao::TableData ImportMetadata(const fs::path& source, const std::string& supplier) {
  dao::TableData t;
  t.name = "Metadata";
  t.columns = {{"KEY", dao::ColumnType::Text}, {"VALUE", dao::ColumnType::Text}};
  const std::string date = TodayUtc();
  t.rows = {{"NOTICE", "Imported from the supplier's file " + source.filename().string()},
            {"SOURCE", source.filename().string()},
            {"SUPPLIER", supplier},
            {"DATE", date}};
  return t;
}

int Import(const Args& args) {
  std::string supplier = "HASCO";
  bool libraryMessages = false;
  std::vector<std::string> files;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--supplier") {
      if (++i == args.size()) return UsageError("catalogue", "--supplier takes a name");
      supplier = args[i];
    } else if (args[i] == "--library-messages") {
      libraryMessages = true;
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2)
    return UsageError("catalogue", "import takes a Jet file and an output file");
  const std::string& source = files[0];
  const std::string& target = files[1];
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) {
    std::fprintf(stderr, "korvex catalogue: %s: no such file\n", source.c_str());
    return 1;
  }
  if (fs::exists(target, ec) && fs::equivalent(source, target, ec)) {
    std::fprintf(stderr, "korvex catalogue: %s: the output may not be the input\n", target.c_str());
    return 1;
  }
  // With "-" the catalogue file alone goes to standard output; the table counts to stderr.
  std::FILE* report = IsStdout(target) ? stderr : stdout;
  if (libraryMessages) dao::ShowLibraryMessages(true);
  try {
    WriteFileOrStdout(target, ".sqlite", [&](const fs::path& file) {
      for (const auto& table :
           dao::CopyToSqlite(source, file.string(), {ImportMetadata(source, supplier)}))
        std::fprintf(report, "%-24s %zu rows\n", table.name.c_str(), table.rows);
    });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvex catalogue: %s\n", e.what());
    return 1;
  }
  std::fprintf(report, "wrote %s\n", IsStdout(target) ? "standard output" : target.c_str());
  return 0;
}

// The file the plug-in would read for `name` in `folder`: the Jet file, else its SQLite sibling.
bool HasCatalogueFile(const fs::path& folder, const char* name) {
  std::error_code ec;
  return fs::exists(folder / (std::string(name) + ".mdb"), ec) ||
         fs::exists(folder / (std::string(name) + ".sqlite"), ec);
}

int Check(Args args) {
  if (args.size() == 3 && args[1] == "--library-messages") {
    dao::ShowLibraryMessages(true);
    args.erase(args.begin() + 1);
  }
  if (args.size() != 2) return UsageError("catalogue", "check takes one folder");
  const fs::path folder = args[1];
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    std::fprintf(stderr, "korvex catalogue: %s: no such folder\n", folder.c_str());
    return 1;
  }
  for (const char* name : {"Hasco", "rule"})
    if (!HasCatalogueFile(folder, name)) {
      std::fprintf(stderr, "korvex catalogue: %s holds neither %s.mdb nor %s.sqlite\n",
                   folder.c_str(), name, name);
      return 1;
    }
  int failures = 0, notes = 0;
  for (const auto& finding :
       catalogue::CheckCatalogue((folder / "Hasco.mdb").string(), (folder / "rule.mdb").string())) {
    std::printf("%s: %s\n", finding.failure ? "FAIL" : "note", finding.text.c_str());
    (finding.failure ? failures : notes)++;
  }
  std::printf("%s: %d failures, %d notes\n", folder.c_str(), failures, notes);
  return failures ? 1 : 0;
}

int Catalogue(const Args& args) {
  if (!args.empty() && args[0] == "import") return Import(args);
  if (!args.empty() && args[0] == "check") return Check(args);
  return UsageError("catalogue", "the subcommands are import and check");
}

}  // namespace

KORVEX_COMMAND(
    catalogue, "catalogue",
    "import [--library-messages] [--supplier NAME] FILE.mdb OUT.sqlite|-  copy a Jet "
    "catalogue into an SQLite catalogue; check [--library-messages] DIR  check the catalogue files "
    "of a folder",
    Catalogue);

}  // namespace korvex::cli
