// `korvex save --running FILE`: the running host (the one serving this user's automation socket)
// saves its drawing to FILE, in its own format and atomically.
#include <cstdio>

#include "korvex/cli/command.h"
#include "korvex/cli/stdout_file.h"
#include "korvex/server/running_host.h"

namespace korvex::cli {
namespace {

int Save(const Args& args) {
  if (args.size() != 2 || args[0] != "--running")
    return UsageError("save", "expected --running and the drawing file to write");
  WriteFileOrStdout(args[1], ".kxd", [](const std::filesystem::path& file) {
    server::SaveRunning(std::filesystem::absolute(file).string());
  });
  if (!IsStdout(args[1])) std::printf("%s: saved by the running host\n", args[1].c_str());
  return 0;
}

}  // namespace

KORVEX_COMMAND(save, "save", "--running FILE|-  the running host saves its drawing to FILE", Save);

}  // namespace korvex::cli
