// The cache folder of the web service, the only state it keeps; several replicas may share it.
//
//   requests/ID.json   the normalised request of build ID, written when it is asked for
//   builds/ID/         a finished build: result.json (done or failed, with the reason) and, when
//                      done, its files; published by one rename, so it is there whole or not at all
//   work/              builds in progress, one folder per attempt, and ID.lock, held by the
//                      process that builds ID so that other replicas wait instead of building it
//                      too
//
// Every path is made from a build id (64 hex digits, checked) or from names of this file; none
// from request text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvex::web {

struct StoredResult {
  bool done = false;    // false: the build failed
  std::string message;  // why it failed, for the designer
  double seconds = 0;   // how long the build took
};

// A file of a finished build that the API serves: its name in the API and where it is.
struct BuildFile {
  std::string name;  // e.g. "mould.glb", "drawings/K20.pdf"
  std::filesystem::path path;
  std::uintmax_t bytes = 0;
};

// The files of a build folder that are served, in this order, where they exist: a fixed list of
// names and the PDF and DXF files of its drawings/ folder.
std::vector<BuildFile> ServedFiles(const std::filesystem::path& buildFolder);
// The media type of a served file, by its extension.
std::string MediaType(const std::string& name);

// An exclusive lock on a file, released when the object goes (or its process ends).
class FileLock {
 public:
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&&) = delete;
  ~FileLock();
  // Waits for the lock. Throws std::runtime_error naming the file when it cannot be opened.
  static FileLock Wait(const std::filesystem::path& file);
  // The lock if no one holds it.
  static std::optional<FileLock> Try(const std::filesystem::path& file);

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

class BuildCache {
 public:
  // Creates the folders if needed; throws std::runtime_error naming one that cannot be made.
  explicit BuildCache(std::filesystem::path root);

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path BuildFolder(const std::string& id) const;
  std::filesystem::path LockFile(const std::string& id) const;

  void SaveRequest(const std::string& id, const std::string& normalisedJson) const;
  std::optional<std::string> Request(const std::string& id) const;

  std::optional<StoredResult> Result(const std::string& id) const;
  // Removes a stored failure so that the build can be tried again; a finished build stays.
  void ForgetFailure(const std::string& id) const;

  // A new, empty folder for one attempt at building id.
  std::filesystem::path NewWorkFolder(const std::string& id) const;
  // Writes result.json into folder and makes it builds/ID. When another attempt published ID
  // first, that one stays and folder is removed.
  void Publish(const std::filesystem::path& folder, const std::string& id,
               const StoredResult& result) const;

 private:
  std::filesystem::path root_;
};

}  // namespace korvex::web
