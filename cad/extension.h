// The extension protocol between the host and a plug-in class. The host creates the plug-in's
// object by its programmatic identifier and calls, by name:
//   Invoke("KxExtStartUp", {menuFile (string, by reference), reserved (string)}) -> 1 on success
//   Invoke("KxExtMenuExec", {menuId (number, by reference)}) -> 1
// A failed start-up raises cad::DispatchError with a message for the user.
#pragma once

namespace cad::extension {

inline constexpr const char* kStartUp = "KxExtStartUp";
inline constexpr const char* kMenuExec = "KxExtMenuExec";

}  // namespace cad::extension
