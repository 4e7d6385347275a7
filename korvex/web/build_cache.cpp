// The cache folder: layout, atomic writes and publishing, locks, and the served files.
#include "korvex/web/build_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "korvex/web/content_hash.h"

namespace korvex::web {
namespace {

namespace fs = std::filesystem;

// The files of a build the API serves; the later ones come with the other outputs where the
// program writes them.
constexpr const char* kServedNames[] = {"mould.glb",   "mould.step",   "bom.csv",
                                        "bom.json",    "bom.xlsx",     "holes.csv",
                                        "holes.json",  "mould.png",    "mould-see-through.png",
                                        "drawing.kxd", "drawing.json", "transcript.txt",
                                        "request.json"};

// Ids become parts of paths, so they are checked before a path is made from them. A bad one is the
// caller's mistake, hence logic_error and not a runtime failure.
void CheckId(const std::string& id) {
  if (!IsBuildId(id)) throw std::logic_error("BuildCache: not a build id: " + id);
}

// A name of drawings/ that is served: a plain file name ending in .pdf or .dxf.
bool IsDrawingName(const std::string& name) {
  // "plan.pdf" passes. ".pdf" fails for its leading dot, and "plan.PDF" fails because the
  // extension is compared with its case.
  if (name.empty() || name[0] == '.' || name.size() > 100) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
          c == ' '))
      return false;
  const std::string ext = fs::path(name).extension().string();
  return ext == ".pdf" || ext == ".dxf";
}

// A file that cannot be opened gives an empty string and no error. Result then fails to parse it
// and answers that there is no result.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::atomic<unsigned> attemptCounter{0};

// In process 4200 the first two calls give "4200-1" and "4200-2". The atomic increment keeps two
// threads from getting the same number.
std::string UniqueSuffix() {
  return std::to_string(::getpid()) + "-" + std::to_string(++attemptCounter);
}

// Written beside the target and renamed over it, so a reader never sees half of it.
void WriteAtomically(const fs::path& file, const std::string& text) {
  // The temporary file lies in the target's folder because a rename cannot cross file systems.
  const fs::path tmp = file.parent_path() / ("." + file.filename().string() + "." + UniqueSuffix());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings a write error such as a full disk to light while the old file is still
    // in place. The block then closes the stream before the rename.
    if (!out.flush()) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, file);
}

}  // namespace

// Lists the fixed names in table order, then the drawings. A missing file or folder shortens the
// list and is not an error.
std::vector<BuildFile> ServedFiles(const fs::path& folder) {
  std::vector<BuildFile> files;
  std::error_code ec;
  for (const char* name : kServedNames) {
    const fs::path path = folder / name;
    if (fs::is_regular_file(path, ec)) files.push_back({name, path, fs::file_size(path, ec)});
  }
  std::vector<BuildFile> drawings;
  for (const auto& entry : fs::directory_iterator(folder / "drawings", ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && IsDrawingName(name))
      drawings.push_back({"drawings/" + name, entry.path(), entry.file_size(ec)});
  }
  // directory_iterator promises no order, so sorting keeps the listing the same from call to call.
  std::sort(drawings.begin(), drawings.end(),
            [](const BuildFile& a, const BuildFile& b) { return a.name < b.name; });
  files.insert(files.end(), drawings.begin(), drawings.end());
  return files;
}

std::string MediaType(const std::string& name) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {".glb", "model/gltf-binary"},
      {".step", "model/step"},
      {".csv", "text/csv; charset=utf-8"},
      {".json", "application/json"},
      {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {".png", "image/png"},
      {".pdf", "application/pdf"},
      {".dxf", "image/vnd.dxf"},
      {".txt", "text/plain; charset=utf-8"}};
  // extension() keeps the dot, as the table does. "drawing.kxd" has no row and goes out as
  // application/octet-stream.
  const std::string ext = fs::path(name).extension().string();
  for (const auto& [e, type] : kTypes)
    if (ext == e) return type;
  return "application/octet-stream";
}

// The source gives up its descriptor; otherwise its destructor would close it and drop the lock
// the new object relies on.
FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

FileLock::~FileLock() {
  // Closing the descriptor releases the flock. The lock file itself stays on disk.
  if (fd_ >= 0) ::close(fd_);
}

FileLock FileLock::Wait(const fs::path& file) {
  // O_CLOEXEC keeps a program started from this process from inheriting the descriptor, which
  // would hold the lock after this FileLock is gone.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot open the lock file " + file.string());
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) {
      ::close(fd);
      throw std::runtime_error("cannot lock " + file.string());
    }
  return FileLock(fd);
}

std::optional<FileLock> FileLock::Try(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return std::nullopt;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    // An empty result means that the lock is held elsewhere or that locking failed; the caller
    // cannot tell which.
    return std::nullopt;
  }
  return FileLock(fd);
}

BuildCache::BuildCache(fs::path root) : root_(std::move(root)) {
  for (const char* sub : {"requests", "builds", "work"}) {
    std::error_code ec;
    // The error code is not looked at, since another process may be making the same folder. What
    // counts is whether the folder exists afterwards.
    fs::create_directories(root_ / sub, ec);
    if (!fs::is_directory(root_ / sub))
      throw std::runtime_error("cannot make the cache folder " + (root_ / sub).string());
  }
}

fs::path BuildCache::BuildFolder(const std::string& id) const {
  CheckId(id);
  return root_ / "builds" / id;
}

fs::path BuildCache::LockFile(const std::string& id) const {
  CheckId(id);
  return root_ / "work" / (id + ".lock");
}

void BuildCache::SaveRequest(const std::string& id, const std::string& normalisedJson) const {
  CheckId(id);
  WriteAtomically(root_ / "requests" / (id + ".json"), normalisedJson);
}

std::optional<std::string> BuildCache::Request(const std::string& id) const {
  CheckId(id);
  const fs::path file = root_ / "requests" / (id + ".json");
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  return ReadText(file);
}

std::optional<StoredResult> BuildCache::Result(const std::string& id) const {
  const fs::path file = BuildFolder(id) / "result.json";
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  try {
    const auto j = nlohmann::json::parse(ReadText(file));
    // A state other than "done" counts as failed, and a missing message or time falls back to
    // empty or 0.
    return StoredResult{j.at("state").get<std::string>() == "done",
                        j.value("message", std::string()), j.value("seconds", 0.0)};
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;  // being replaced by another replica; asked again, it is whole
  }
}

void BuildCache::ForgetFailure(const std::string& id) const {
  // Acts on failed builds only; one that is done or has no readable result is left alone.
  const auto result = Result(id);
  if (!result || result->done) return;
  // Moved aside first, so that no reader ever sees a half-removed folder.
  const fs::path aside = root_ / "work" / (id + ".failed-" + UniqueSuffix());
  std::error_code ec;
  fs::rename(BuildFolder(id), aside, ec);
  fs::remove_all(aside, ec);
}

// The folder lies under the same root as builds/, ready for Publish to rename it there. The suffix
// gives each attempt its own.
fs::path BuildCache::NewWorkFolder(const std::string& id) const {
  CheckId(id);
  const fs::path folder = root_ / "work" / (id + "." + UniqueSuffix());
  fs::create_directories(folder);
  return folder;
}

void BuildCache::Publish(const fs::path& folder, const std::string& id,
                         const StoredResult& result) const {
  nlohmann::ordered_json j = {{"state", result.done ? "done" : "failed"},
                              {"seconds", result.seconds}};
  if (!result.done) j["message"] = result.message;
  WriteAtomically(folder / "result.json", j.dump(2) + "\n");
  std::error_code ec;
  // A rename cannot replace a folder that has files in it, so the first result stays. That holds
  // for a failed one too: ForgetFailure has to clear it before a retry can be published.
  fs::rename(folder, BuildFolder(id), ec);
  if (ec) fs::remove_all(folder, ec);  // another attempt published it first
}

}  // namespace korvex::web
