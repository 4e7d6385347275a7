// The one channel for programmer mistakes, shared by the host, the plug-in and the platform: a
// condition that only a bug can break (a driver missing from its table, a routine called before
// the one that opens what it reads). Unlike assert() the check stays in release builds, so a
// broken invariant stops the process with a message naming what broke instead of running on into
// undefined behaviour. Bad data and bad input never come here: they are messages to the user.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace cad::detail {

[[noreturn]] inline void CheckFailed(const char* file, int line, const std::string& message) {
  std::fprintf(stderr, "%s:%d: internal error: %s\n", file, line, message.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace cad::detail

#define KX_CHECK(condition, message)                                             \
  do {                                                                           \
    if (!(condition)) ::cad::detail::CheckFailed(__FILE__, __LINE__, (message)); \
  } while (false)
