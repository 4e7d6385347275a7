// The parts of exported files that say when they were written, masked, so that two exports of one
// drawing can be compared as text: the STEP header's time stamp and the workbook's times of
// creation and change.
#pragma once

#include <regex>
#include <string>

namespace korvex::test {

inline std::string StepWithoutTimestamp(const std::string& text) {
  static const std::regex stamp(R"((FILE_NAME\('[^']*',')[^']*')");
  return std::regex_replace(text, stamp, "$1(time)'", std::regex_constants::format_first_only);
}

// The text of the workbook's docProps/core.xml.
inline std::string WorkbookPropertiesWithoutTimes(const std::string& text) {
  static const std::regex times(R"((<dcterms:(created|modified)[^>]*>)[^<]*)");
  return std::regex_replace(text, times, "$1(time)");
}

}  // namespace korvex::test
