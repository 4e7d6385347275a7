// Registration of the client proxies under the host's class names.
#include "platform/com/proxy/install.h"

#include "cad/class_names.h"
#include "platform/com/class_table.h"
#include "platform/com/proxy/proxies.h"

namespace com::proxy {

// Registers one factory for each listed class name. When run, a factory asks the host to create
// the object and wraps the returned reference in a proxy; it keeps its own copy of the name,
// because it outlives the loop.
void InstallClientClasses() {
  namespace names = cad::classes;
  for (const char* name :
       {names::kCadSystem, names::kSolidModeller, names::kSolid, names::kCadList, names::kCadVector,
        names::kCadPoint, names::kWorkPlane, names::kGeomOperation, names::kAttributeRecord}) {
    RegisterClass(name, [className = std::string(name)]() -> cad::ObjectPtr {
      Connection& c = Connection::Default();
      wire::Json result = c.Call("Korvex.Create", {{"class", className}});
      return MakeProxy(c, result.at("value"));
    });
  }
}

}  // namespace com::proxy
