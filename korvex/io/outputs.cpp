// Placeholder writers while the exporters are built.
#include "korvex/io/outputs.h"

#include "korvex/host/document.h"

namespace korvex {
namespace {
[[noreturn]] void NotYet(const std::filesystem::path& file) {
  throw std::runtime_error(file.string() + ": this export is not available yet");
}
}  // namespace

std::vector<std::filesystem::path> WriteOutputs(const Document&, const std::filesystem::path& dir,
                                                const OutputOptions&) {
  NotYet(dir);
}
std::string DumpJson(const Document&) {
  return "{}";
}
void WriteDumpJson(const Document&, const std::filesystem::path& file) {
  NotYet(file);
}
void WriteStep(const Document&, const std::filesystem::path& file) {
  NotYet(file);
}
void WriteGlb(const Document&, const std::filesystem::path& file) {
  NotYet(file);
}
void WriteBomCsv(const Document&, const std::filesystem::path& file) {
  NotYet(file);
}
void WriteBomJson(const Document&, const std::filesystem::path& file) {
  NotYet(file);
}
void WritePicture(const Document&, const std::filesystem::path& file, int, int) {
  NotYet(file);
}

}  // namespace korvex

namespace korvex {
std::shared_ptr<Document> Document::Load(const std::filesystem::path& file) {
  throw std::runtime_error(file.string() + ": cannot read drawings yet");
}
void Document::Save(const std::filesystem::path& file) const {
  throw std::runtime_error(file.string() + ": cannot save drawings yet");
}
}  // namespace korvex
