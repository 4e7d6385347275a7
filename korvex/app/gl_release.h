// Letting go of the OpenGL context current on the calling thread, so that another thread may make
// it current: GLX allows a context to be current on one thread at a time, and a thread that takes
// it while another holds it gets an X error (which ends the program). Kept apart because GLX's
// headers define names (None, Bool, Status) that clash with Qt's and OCCT's.
#pragma once

namespace korvex::app {

// `display` is the X display (Display*) the context was made current on.
void ReleaseCurrentGlContext(void* display);

}  // namespace korvex::app
