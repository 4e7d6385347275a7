// The drawing the window works on: the document, the file it came from or was saved to, and
// whether it changed since. New and Open replace the document and bind the host classes to the
// new one (the plug-ins then build into it); a file that cannot be read leaves the current
// drawing as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace korvex {
class Document;
}

namespace korvex::app {

class DrawingSession {
 public:
  DrawingSession();

  Document& Doc() const { return *doc_; }
  const std::shared_ptr<Document>& DocPtr() const { return doc_; }
  // Empty for a drawing never saved.
  const std::filesystem::path& File() const { return file_; }
  bool Modified() const;
  // The drawing is back as it was saved (a command that was cancelled and left nothing).
  void BackAsSaved();

  void New();
  // Throws std::runtime_error naming the file when it cannot be read; nothing changes then.
  void Open(const std::filesystem::path& file);
  // Atomic (the old file stays whole when writing fails); throws std::runtime_error naming it.
  void SaveAs(const std::filesystem::path& file);

  // After New or Open, once the new document is in place (hooks are to be set on it again).
  std::function<void()> onReplaced;

 private:
  void Replace(std::shared_ptr<Document> doc, std::filesystem::path file);

  std::shared_ptr<Document> doc_;
  std::filesystem::path file_;
  std::uint64_t savedRevision_ = 0;
};

}  // namespace korvex::app
