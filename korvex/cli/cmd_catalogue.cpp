// `korvex catalogue import FILE.mdb OUT.sqlite`: copies a Jet catalogue into an SQLite catalogue,
// table by table, with column types and values, so that a supplier's own file can replace the
// shipped one. OUT is replaced only once the whole copy is written.
#include <cstdio>
#include <filesystem>

#include "korvex/cli/command.h"
#include "korvex/cli/stdout_file.h"
#include "platform/dao/copy_catalogue.h"
#include "platform/dao/dao.h"

namespace korvex::cli {
namespace {

int Catalogue(const Args& args) {
  if (args.empty() || args[0] != "import")
    return UsageError("catalogue", "the only subcommand is import");
  if (args.size() != 3)
    return UsageError("catalogue", "import takes a Jet file and an output file");
  const std::string& source = args[1];
  const std::string& target = args[2];
  std::error_code ec;
  if (!std::filesystem::is_regular_file(source, ec)) {
    std::fprintf(stderr, "korvex catalogue: %s: no such file\n", source.c_str());
    return 1;
  }
  if (std::filesystem::exists(target, ec) && std::filesystem::equivalent(source, target, ec)) {
    std::fprintf(stderr, "korvex catalogue: %s: the output may not be the input\n", target.c_str());
    return 1;
  }
  // With "-" the catalogue file alone goes to standard output; the table counts to stderr.
  std::FILE* report = IsStdout(target) ? stderr : stdout;
  try {
    WriteFileOrStdout(target, ".sqlite", [&](const std::filesystem::path& file) {
      for (const auto& table : dao::CopyToSqlite(source, file.string()))
        std::fprintf(report, "%-24s %zu rows\n", table.name.c_str(), table.rows);
    });
  } catch (const dao::Error& e) {
    std::fprintf(stderr, "korvex catalogue: %s\n", e.what());
    return 1;
  }
  std::fprintf(report, "wrote %s\n", IsStdout(target) ? "standard output" : target.c_str());
  return 0;
}

}  // namespace

KORVEX_COMMAND(catalogue, "catalogue",
               "import FILE.mdb OUT.sqlite|-  copy a Jet catalogue into an SQLite catalogue",
               Catalogue);

}  // namespace korvex::cli
