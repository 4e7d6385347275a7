// The per-user class registry file: read, and atomic locked rewrite keeping other entries.
#include "platform/com/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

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
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  if (config && *config) {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : "/tmp") / ".config";
  }
  return base / "korvex" / "classes";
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
