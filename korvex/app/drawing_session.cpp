// The window's drawing and its file (see drawing_session.h).
#include "korvex/app/drawing_session.h"

#include "korvex/host/document.h"
#include "korvex/host/host_classes.h"

namespace korvex::app {

DrawingSession::DrawingSession() {
  Replace(Document::Create(), {});
}

bool DrawingSession::Modified() const {
  return doc_->Revision() != savedRevision_;
}

void DrawingSession::BackAsSaved() {
  savedRevision_ = doc_->Revision();
}

void DrawingSession::New() {
  Replace(Document::Create(), {});
}

void DrawingSession::Open(const std::filesystem::path& file) {
  Replace(Document::Load(file), std::filesystem::absolute(file));
}

void DrawingSession::SaveAs(const std::filesystem::path& file) {
  doc_->Save(file);
  file_ = std::filesystem::absolute(file);
  savedRevision_ = doc_->Revision();
}

void DrawingSession::Replace(std::shared_ptr<Document> doc, std::filesystem::path file) {
  if (doc_) {
    // The old drawing may live on in objects a plug-in or a client still holds: it must not call
    // back into the window any more.
    doc_->onRedraw = nullptr;
    doc_->onFitView = nullptr;
    doc_->onChanged = nullptr;
  }
  doc_ = std::move(doc);
  file_ = std::move(file);
  savedRevision_ = doc_->Revision();
  InstallHostClasses(doc_);
  if (onReplaced) onReplaced();
}

}  // namespace korvex::app
