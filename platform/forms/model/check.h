// Programmer-error checks of the forms library. Unlike assert() they stay in release builds: a form
// shown with no back end, or a control name the code misspelt, stops the process with a message
// that names the form and the control instead of running on into undefined behaviour.
#pragma once

#include <string>

namespace forms::detail {

[[noreturn]] void CheckFailed(const char* file, int line, const std::string& message);

}  // namespace forms::detail

#define KXFORMS_CHECK(condition, message)                                          \
  do {                                                                             \
    if (!(condition)) ::forms::detail::CheckFailed(__FILE__, __LINE__, (message)); \
  } while (false)
