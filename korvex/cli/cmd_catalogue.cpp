// `korvex catalogue import FILE.mdb OUT.sqlite`: copies a Jet catalogue into an SQLite catalogue,
// table by table, with column types and values, so that a supplier's own file can replace the
// shipped one. OUT is replaced only once the whole copy is written. The Jet library can loop on a
// damaged file and print warnings without end: the copy runs in a child with a time, memory and
// output bound, and the library's warnings are shown only with --library-messages.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "korvex/cli/command.h"
#include "korvex/io/fenced_child.h"
#include "platform/dao/copy_catalogue.h"
#include "platform/dao/dao.h"

namespace korvex::cli {
namespace {

// The temporaries the SQLite writer makes beside `target` (its name, ".tmp-", six characters).
std::set<std::filesystem::path> Temporaries(const std::filesystem::path& target) {
  std::set<std::filesystem::path> found;
  std::error_code ec;
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const std::string prefix = target.filename().string() + ".tmp-";
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == prefix.size() + 6 && name.rfind(prefix, 0) == 0) found.insert(entry.path());
  }
  return found;
}

int Catalogue(const Args& given) {
  Args args = given;
  bool libraryMessages = false;
  if (auto it = std::find(args.begin(), args.end(), "--library-messages"); it != args.end()) {
    libraryMessages = true;
    args.erase(it);
  }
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
  const FenceLimits limits;
  const auto temporariesBefore = Temporaries(target);
  const FencedResult copy = RunFenced(
      [&] {
        for (const auto& table : dao::CopyToSqlite(source, target))
          std::printf("%-24s %zu rows\n", table.name.c_str(), table.rows);
        return 0;
      },
      limits);
  if (libraryMessages && copy.noiseBytes > 0) {
    std::fwrite(copy.noise.data(), 1, copy.noise.size(), stderr);
    if (copy.noiseBytes > copy.noise.size())
      std::fprintf(stderr, "korvex catalogue: ... %zu more bytes of library messages\n",
                   copy.noiseBytes - copy.noise.size());
  }
  if (copy.exitCode != 0) {
    // A child ended at the bound leaves its temporary beside the output.
    for (const auto& tmp : Temporaries(target))
      if (!temporariesBefore.count(tmp)) std::filesystem::remove(tmp, ec);
    // The reader's own errors name the file; a child ended at a bound is named here.
    const std::string failure = copy.Failure(limits);
    if (failure.empty())
      std::fprintf(stderr, "korvex catalogue: %s", copy.result.c_str());
    else
      std::fprintf(stderr, "korvex catalogue: %s: the reader %s; nothing was imported\n",
                   source.c_str(), failure.c_str());
    if (!libraryMessages && copy.noiseBytes > 0)
      std::fprintf(stderr,
                   "korvex catalogue: the Jet library wrote %zu bytes of messages; "
                   "--library-messages shows them\n",
                   copy.noiseBytes);
    return 1;
  }
  std::fputs(copy.result.c_str(), stdout);
  std::printf("wrote %s\n", target.c_str());
  return 0;
}

}  // namespace

KORVEX_COMMAND(
    catalogue, "catalogue",
    "import [--library-messages] FILE.mdb OUT.sqlite  copy a Jet catalogue into an SQLite "
    "catalogue",
    Catalogue);

}  // namespace korvex::cli
