// Fuzz target of the plug-in's message file reader: the input is "Messages.txt" in the plug-in's
// folder. Besides crashes and sanitizer reports, a failure is any other exception than
// MessageFileError, an error that does not name the file, or a stored text that holds a line
// break or an apostrophe (those lines are comments).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fendrel/core/command_state.h"
#include "fendrel/core/messages.h"
#include "tests/fuzz/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzz::WriteInput("Messages.txt", data, size);
  auto s = std::make_unique<fendrel::CommandState>();
  s->PluginFolder = file.parent_path();
  try {
    fendrel::Readmess(*s);
  } catch (const fendrel::MessageFileError& e) {
    if (std::string(e.what()).find(file.string()) == std::string::npos) std::abort();
  }
  for (const std::string& text : s->Messages)
    if (text.find_first_of("\n'") != std::string::npos) std::abort();
  return 0;
}
