// Registration of the host's classes in the process's class table, bound to one drawing.
#include "korvex/host/host_classes.h"

#include <mutex>

#include "cad/class_names.h"
#include "korvex/host/objects.h"
#include "platform/com/class_table.h"

namespace korvex {
namespace {
// Fills the class table with factories for the host's objects and remembers which drawing they
// were given. Each factory that needs the drawing captures its own shared_ptr, so the factory
// keeps that drawing alive and its objects get it from there, not from bound. boundMutex guards
// bound alone, and BoundDocument copies the pointer under it.
std::mutex boundMutex;
std::shared_ptr<Document> bound;
}  // namespace

void InstallHostClasses(std::shared_ptr<Document> doc) {
  {
    // The inner block releases the lock before the registrations, which do not touch bound.
    std::lock_guard lock(boundMutex);
    bound = doc;
  }
  namespace names = cad::classes;
  com::RegisterClass(names::kCadSystem, [doc] { return std::make_shared<HostCadSystem>(doc); });
  com::RegisterClass(names::kSolidModeller,
                     [doc] { return std::make_shared<HostSolidModeller>(doc); });
  // The null entity makes an empty handle, whose Tag is 0.
  com::RegisterClass(names::kSolid, [doc] { return std::make_shared<HostSolid>(doc, nullptr); });
  com::RegisterClass(names::kCadList, [] { return std::make_shared<HostList>(); });
  com::RegisterClass(names::kCadVector,
                     [] { return std::make_shared<HostVector>(names::kCadVector); });
  com::RegisterClass(names::kCadPoint,
                     [] { return std::make_shared<HostPoint>(names::kCadPoint); });
  com::RegisterClass(names::kWorkPlane, [] { return std::make_shared<HostWorkPlane>(); });
  com::RegisterClass(names::kGeomOperation,
                     [doc] { return std::make_shared<HostGeomOperation>(doc); });
  com::RegisterClass(names::kAttributeRecord,
                     [doc] { return std::make_shared<HostAttributeRecord>(doc); });
}

std::shared_ptr<Document> BoundDocument() {
  std::lock_guard lock(boundMutex);
  return bound;
}

}  // namespace korvex
