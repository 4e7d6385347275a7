// Registration of the host's classes in the process's class table.
#include "korvex/host/host_classes.h"

#include <mutex>

#include "korvex/host/document.h"

namespace korvex {
namespace {
std::mutex boundMutex;
std::shared_ptr<Document> bound;
}  // namespace

void InstallHostClasses(std::shared_ptr<Document> doc) {
  std::lock_guard lock(boundMutex);
  bound = std::move(doc);
}

std::shared_ptr<Document> BoundDocument() {
  std::lock_guard lock(boundMutex);
  return bound;
}

}  // namespace korvex
