// Releasing the calling thread's GLX context (see gl_release.h).
#include "korvex/app/gl_release.h"

#include <GL/glx.h>

namespace korvex::app {

void ReleaseCurrentGlContext(void* display) {
  if (glXGetCurrentContext() != nullptr)
    glXMakeCurrent(static_cast<Display*>(display), None, nullptr);
}

}  // namespace korvex::app
