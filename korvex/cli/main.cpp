// Entry of the korvex program: dispatches to the registered commands. Every exception a command
// lets through ends here as one message and exit status 1; nothing escapes as a crash.
#include <cstdio>
#include <cstring>
#include <exception>

#include "korvex/cli/command.h"
#include "platform/version.h"

namespace korvex::cli {

namespace {
std::vector<Command>& Table() {
  static std::vector<Command> table;
  return table;
}

void PrintUsage(std::FILE* out) {
  std::fprintf(out, "usage: korvex <command> [arguments]\n\ncommands:\n");
  for (const auto& c : Table()) std::fprintf(out, "  %-10s %s\n", c.name, c.usage);
}
}  // namespace

bool RegisterCommand(const Command& command) {
  Table().push_back(command);
  return true;
}

const std::vector<Command>& Commands() {
  return Table();
}

int UsageError(const char* name, const std::string& message) {
  std::fprintf(stderr, "korvex %s: %s\n", name, message.c_str());
  for (const auto& c : Table())
    if (std::strcmp(c.name, name) == 0)
      std::fprintf(stderr, "usage: korvex %s %s\n", c.name, c.usage);
  return 2;
}

}  // namespace korvex::cli

// Without arguments the window starts (when built with Qt); see cmd_window.cpp.
int main(int argc, char** argv) {
  using namespace korvex::cli;
  const char* name = argc > 1 ? argv[1] : "window";
  if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "help") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  if (std::strcmp(name, "--version") == 0) {
    std::printf("korvex %s\n", fendrel_version::kVersion);
    return 0;
  }
  Args args(argv + (argc > 1 ? 2 : 1), argv + argc);
  // Options of the window (korvex --open FILE ...) come without a command name.
  if (argc > 1 && argv[1][0] == '-') {
    name = "window";
    args.assign(argv + 1, argv + argc);
  }
  for (const auto& c : Commands()) {
    if (std::strcmp(c.name, name) != 0) continue;
    for (const std::string& a : args)
      if (a == "--help") {
        std::printf("usage: korvex %s %s\n", c.name, c.usage);
        return 0;
      }
    try {
      return c.run(args);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "korvex %s: %s\n", name, e.what());
      return 1;
    }
  }
  std::fprintf(stderr, "korvex: unknown command \"%s\"\n", name);
  PrintUsage(stderr);
  return 2;
}
