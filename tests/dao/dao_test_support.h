// Helpers of the DAO tests: a private temporary folder, small catalogue files written from
// tables in code, and a scoped switch to a locale whose decimal separator is a comma.
#pragma once

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dao/sqlite_writer.h"
#include "tests/automation/temp_folder.h"

namespace dao::test {

// The tests' private temporary folder, with file names inside it as the DAO takes them.
class TempDir : public korvex::test::TempFolder {
 public:
  std::string operator/(const std::string& name) const { return (Path() / name).string(); }
};

inline TableData Table(std::string name, std::vector<Column> columns,
                       std::vector<std::vector<Value>> rows) {
  return TableData{std::move(name), std::move(columns), std::move(rows)};
}

// Switches LC_ALL to German for its lifetime; Active() is false where that locale is missing.
class GermanLocale {
 public:
  GermanLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
      if (std::setlocale(LC_ALL, name)) {
        active_ = true;
        break;
      }
  }
  ~GermanLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  bool Active() const { return active_; }

 private:
  std::string saved_;
  bool active_ = false;
};

}  // namespace dao::test
