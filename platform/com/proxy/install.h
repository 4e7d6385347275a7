// Client proxies of the host's object model for programs in other processes (Parvane): after
// InstallClientClasses(), com::CreateObject("Korvex.SolidModeller") and the other names of
// cad/class_names.h make objects that forward every call to the running host, so the same code
// drives the host in-process (tests) and out of process (real use).
//
// Nothing connects until the first object is created. When no host runs, creation throws
// com::ComError naming the socket; a later creation tries again. A remote failure of a call is a
// cad::DispatchError with the host's message; a lost connection is a com::ComError, and objects of
// that connection then refuse every call (create fresh ones).
#pragma once

namespace com::proxy {

void InstallClientClasses();

}  // namespace com::proxy
