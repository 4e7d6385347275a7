// The File > Export entries: which writer of korvex/io makes each kind of file, its file-dialog
// filter and the suffix it gets when the user types none.
#pragma once

#include <filesystem>
#include <vector>

namespace korvex {
class Document;
}

namespace korvex::app {

struct ExportKind {
  const char* label;   // menu text
  const char* filter;  // file dialog filter
  const char* suffix;  // with the dot
  void (*write)(const Document& doc, const std::filesystem::path& file);
};

const std::vector<ExportKind>& ExportKinds();

// The path with the kind's suffix added when it has none.
std::filesystem::path WithSuffix(std::filesystem::path file, const ExportKind& kind);

}  // namespace korvex::app
