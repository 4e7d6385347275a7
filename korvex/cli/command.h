// The host's command line: `korvex <command> [arguments]`. Each command lives in its own file and
// registers itself here with KORVEX_COMMAND; main() looks the name up and runs it. A command
// returns the process exit status and reports bad arguments itself (message and status 2).
#pragma once

#include <string>
#include <vector>

namespace korvex::cli {

using Args = std::vector<std::string>;
using CommandFn = int (*)(const Args& args);

struct Command {
  const char* name;
  const char* usage;  // one line: arguments and what the command does
  CommandFn run;
};

bool RegisterCommand(const Command& command);
const std::vector<Command>& Commands();

// Prints "korvex <name>: <message>" and the command's usage to stderr; returns 2.
int UsageError(const char* name, const std::string& message);

}  // namespace korvex::cli

#define KORVEX_COMMAND(ident, name, usage, fn)          \
  static const bool korvex_command_registered_##ident = \
      ::korvex::cli::RegisterCommand({name, usage, fn})
