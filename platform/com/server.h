// What an in-process server (a plug-in library) exports, and the helpers it implements them with.
//
// The four entries, with C linkage:
//   int DllGetClassObject(const char* progId, com::ClassFactory** factory)  0 on success
//   int DllCanUnloadNow()       0 when no object of the library is alive, 1 otherwise
//   int DllRegisterServer()     0 on success: the library's classes are in the per-user registry
//   int DllUnregisterServer()   0 on success
#pragma once

#include <filesystem>
#include <string>

#include "cad/object.h"

namespace com {

inline constexpr int kOk = 0;
inline constexpr int kFalse = 1;
inline constexpr int kClassNotAvailable = -2147221231;  // the usual "class not available" code
inline constexpr int kRegistrationFailed = -2147220473;

class ClassFactory {
 public:
  virtual ~ClassFactory() = default;
  virtual cad::ObjectPtr CreateInstance() = 0;
};

// The folder of the library (or program) that contains `address`: a plug-in's own folder,
// whatever the working folder is.
std::filesystem::path ModuleFileOf(const void* address);
std::filesystem::path ModuleFolderOf(const void* address);

// Registration helpers for DllRegisterServer / DllUnregisterServer: record progId -> the absolute
// path of the library containing `address`. They return kOk or kRegistrationFailed and print the
// reason on stderr.
int RegisterServer(const std::string& progId, const void* address);
int UnregisterServer(const std::string& progId, const void* address);

}  // namespace com

extern "C" {
using DllGetClassObjectFn = int (*)(const char*, com::ClassFactory**);
using DllCanUnloadNowFn = int (*)();
using DllRegisterServerFn = int (*)();
using DllUnregisterServerFn = int (*)();
}
