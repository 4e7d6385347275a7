// Reports a failed programmer-error check of the forms library and stops the process.
#include "platform/forms/model/check.h"

#include <cstdio>
#include <cstdlib>

namespace forms::detail {

void CheckFailed(const char* file, int line, const std::string& message) {
  std::fprintf(stderr, "%s:%d: forms: %s\n", file, line, message.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace forms::detail
