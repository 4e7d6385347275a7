// Fuzz target of the answers script: the input is a script text. Besides crashes and sanitizer
// reports, a failure is any other exception than std::runtime_error, an error that does not name
// the script and line, or an instruction that does not read back the same from the line Format
// writes for it (which is how transcripts are replayed).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/forms/scripted/script.h"

namespace {

bool Same(const forms::script::Instruction& a, const forms::script::Instruction& b) {
  return a.op == b.op && a.name == b.name && a.text == b.text && a.index == b.index &&
         a.answer == b.answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<forms::script::Instruction> script;
  try {
    script = forms::script::Parse(text, "fuzz.txt");
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).rfind("fuzz.txt:", 0) != 0) std::abort();
    return 0;
  }
  for (const auto& in : script) {
    const auto again = forms::script::Parse(forms::script::Format(in), "again");
    if (again.size() != 1 || !Same(again[0], in) || again[0].line != 1) std::abort();
  }
  return 0;
}
