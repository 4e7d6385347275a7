// The per-user class registry file: read, and atomic locked rewrite keeping other entries.
#include "platform/com/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/com/class_table.h"

namespace com::registry {
namespace {

std::map<std::string, std::string> Parse(std::istream& in) {
  std::map<std::string, std::string> entries;
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    entries[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return entries;
}

// One entry is one line with one tab, and a line starting with # is a comment: a tab or a line
// break inside an identifier or a path would make the file say something else than was written
// (another entry, say).
void CheckEntry(const std::string& progId, const std::string& libraryPath) {
  auto plain = [](const std::string& text) {
    return !text.empty() && text.find_first_of("\t\r\n") == std::string::npos;
  };
  if (!plain(progId) || progId[0] == '#')
    throw ComError("cannot register the class \"" + progId +
                   "\": an identifier is one line of text without tabs, not starting with #");
  if (!plain(libraryPath) || !std::filesystem::path(libraryPath).is_absolute())
    throw ComError("cannot register the class \"" + progId + "\" as served by \"" + libraryPath +
                   "\": the library must be named by an absolute path on one line without tabs");
}

// An absolute folder named by the environment variable, or nothing: a relative one would be found
// from whatever the working folder happens to be.
std::optional<std::filesystem::path> AbsoluteFolderOf(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

// The user's home folder: $HOME, else the user database. Never a shared folder such as /tmp,
// where another user could plant a registry that makes this user's programs load their library.
std::filesystem::path HomeFolder() {
  if (auto home = AbsoluteFolderOf("HOME")) return *home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir)
    return found->pw_dir;
  throw ComError(
      "cannot tell where the class registry lives: neither XDG_CONFIG_HOME nor HOME is "
      "an absolute folder, and user " +
      std::to_string(::geteuid()) + " has no home folder");
}

// Holds an advisory lock on "<registry>.lock" for the life of the object.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) throw ComError("cannot open lock file " + path.string());
    ::flock(fd_, LOCK_EX);
  }
  ~FileLock() {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

void Rewrite(const std::map<std::string, std::string>& entries) {
  const auto path = Path();
  const auto temp = path.string() + ".tmp." + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::trunc);
    if (!out) throw ComError("cannot write class registry " + temp);
    out << "# Korvex class registry: programmatic identifier <TAB> library path\n";
    for (const auto& [id, lib] : entries) out << id << '\t' << lib << '\n';
    out.flush();
    if (!out) throw ComError("cannot write class registry " + temp);
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    throw ComError("cannot replace class registry " + path.string());
  }
}

template <class Change>
auto Modify(Change change) {
  const auto path = Path();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) throw ComError("cannot create folder " + path.parent_path().string());
  FileLock lock(path.string() + ".lock");
  auto entries = ReadAll();
  auto result = change(entries);
  Rewrite(entries);
  return result;
}

}  // namespace

std::filesystem::path Path() {
  const auto config = AbsoluteFolderOf("XDG_CONFIG_HOME");
  return (config ? *config : HomeFolder() / ".config") / "korvex" / "classes";
}

std::map<std::string, std::string> ReadAll() {
  std::ifstream in(Path());
  if (!in) return {};
  return Parse(in);
}

std::optional<std::string> Find(const std::string& progId) {
  auto entries = ReadAll();
  if (auto it = entries.find(progId); it != entries.end()) return it->second;
  return std::nullopt;
}

void Write(const std::string& progId, const std::string& libraryPath) {
  CheckEntry(progId, libraryPath);
  Modify([&](auto& entries) {
    entries[progId] = libraryPath;
    return true;
  });
}

bool Remove(const std::string& progId, const std::string& libraryPath) {
  return Modify([&](auto& entries) {
    auto it = entries.find(progId);
    if (it == entries.end() || it->second != libraryPath) return false;
    entries.erase(it);
    return true;
  });
}

}  // namespace com::registry
