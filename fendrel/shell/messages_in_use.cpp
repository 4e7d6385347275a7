// The list follows the message constants of message_numbers.h.
#include "fendrel/shell/messages_in_use.h"

#include "fendrel/core/messages.h"

namespace fendrel {

const std::vector<int>& MessageNumbersInUse() {
  static const std::vector<int> numbers = [] {
    // The single numbers and the ranges below them run upwards without repeats. MissingMessages
    // depends on that order, since it joins only neighbours in the list that differ by one.
    std::vector<int> n{1, 2, 4, 6, 50, 58, 60};
    const std::pair<int, int> ranges[] = {{120, 125}, {500, 507}, {510, 516}, {550, 553},
                                          {558, 564}, {600, 604}, {951, 956}, {959, 962},
                                          {970, 974}, {980, 986}};
    for (const auto& [first, last] : ranges)
      for (int k = first; k <= last; ++k) n.push_back(k);
    return n;
  }();
  return numbers;
}

std::string MissingMessages(const CommandState& s) {
  std::vector<int> missing;
  for (int n : MessageNumbersInUse())
    if (Msg(s, n).empty()) missing.push_back(n);
  std::string text;
  // Each pass writes one run: i marks its start and j moves on while the numbers are consecutive.
  // With 4, 500, 501 and 502 missing the text is "4, 500-502"; a run of two gets a dash as well.
  for (std::size_t i = 0; i < missing.size();) {
    std::size_t j = i;
    while (j + 1 < missing.size() && missing[j + 1] == missing[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(missing[i]);
    if (j > i) text += "-" + std::to_string(missing[j]);
    i = j + 1;
  }
  return text;
}

// KxExtStartUp calls this right after Readmess and passes the error on as a DispatchError.
void CheckMessagesInUse(const CommandState& s) {
  const std::string missing = MissingMessages(s);
  if (!missing.empty())
    throw MessageFileError((s.PluginFolder / "Messages.txt").string() +
                           " has no text for the messages " + missing);
}

}  // namespace fendrel
