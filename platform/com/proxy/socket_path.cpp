// Resolution and safety checks of the automation socket's path.
#include "platform/com/proxy/socket_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/com/class_table.h"

namespace com::proxy {
namespace {

bool IsOwnFolder(const char* path) {
  struct stat st {};
  // lstat does not follow a symbolic link, so a link to a folder fails S_ISDIR and is refused.
  return ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace

std::filesystem::path AutomationSocketPath() {
  // An empty variable counts as unset. A relative path is resolved against the current working
  // folder.
  if (const char* explicitPath = std::getenv(kSocketEnv); explicitPath && *explicitPath)
    return std::filesystem::absolute(explicitPath);
  // A relative, missing or foreign folder is not an error here; the search falls through to /tmp.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      runtime && runtime[0] == '/' && IsOwnFolder(runtime))
    return std::filesystem::path(runtime) / kSocketName;
  return std::filesystem::path("/tmp") / ("korvex-" + std::to_string(::geteuid())) / kSocketName;
}

void CheckSocketFolder(const std::filesystem::path& folder, bool create) {
  const std::string name = folder.string();
  auto fail = [&](const std::string& why) {
    throw ComError("automation socket folder " + name + ": " + why);
  };
  // A folder that already exists is accepted at this point and must pass the same checks below.
  // mkdir makes only the last component, so a missing parent fails.
  if (create && ::mkdir(name.c_str(), 0700) != 0 && errno != EEXIST)
    fail(std::string("cannot create it: ") + std::strerror(errno));
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) fail(std::strerror(errno));
  if (S_ISLNK(st.st_mode)) fail("is a symbolic link");
  if (!S_ISDIR(st.st_mode)) fail("is not a folder");
  if (st.st_uid != ::geteuid())
    fail("belongs to user " + std::to_string(st.st_uid) + ", not to this user (" +
         std::to_string(::geteuid()) + ")");
  // 022 covers the write bits of group and others: mode 0755 passes, 0775 is refused.
  if ((st.st_mode & 022) != 0) fail("is writable by other users");
}

}  // namespace com::proxy
