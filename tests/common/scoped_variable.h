// An environment variable set (or unset) for the life of a test scope and put back as it was.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace korvex::test {

class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // A null value unsets the variable.
  ScopedVariable(const char* name, const char* value)
      : ScopedVariable(name, value ? std::optional<std::string>(value) : std::nullopt) {}
  ~ScopedVariable() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace korvex::test
