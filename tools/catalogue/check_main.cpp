// catalogue_check HASCO RULE: checks a catalogue (Jet or SQLite, paths as the plug-in names them)
// and prints every finding; exit status 1 when any finding is a failure.
#include <cstdio>

#include "tools/catalogue/catalogue_check.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: catalogue_check HASCO_FILE RULE_FILE\n");
    return 2;
  }
  int failures = 0, notes = 0;
  for (const auto& finding : catalogue::CheckCatalogue(argv[1], argv[2])) {
    std::printf("%s: %s\n", finding.failure ? "FAIL" : "note", finding.text.c_str());
    (finding.failure ? failures : notes)++;
  }
  std::printf("%d failures, %d notes\n", failures, notes);
  return failures ? 1 : 0;
}
