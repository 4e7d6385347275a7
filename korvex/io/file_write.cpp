// The new content is written inside a private folder (mkdtemp: unguessable name, mode 0700) made
// beside the target, so that nothing another user planted can be followed or truncated, and any
// side files a writer makes are removed with that folder on every path. The finished file gets the
// old file's mode and owner, is synced, and is moved over the target with renameat, which replaces
// a name and never follows it.
#include "korvex/io/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace korvex {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const fs::path& file, const std::string& what) {
  throw std::runtime_error(file.string() + ": " + what + ": " + std::strerror(errno));
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool CloseChecked() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// A folder only this process knows of, removed with everything in it.
class PrivateFolder {
 public:
  PrivateFolder(const fs::path& besideFolder, const std::string& stem) {
    std::string pattern = (besideFolder / ("." + stem + ".korvex-part-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      Fail(besideFolder / stem, "cannot make a temporary folder beside it");
    path_ = pattern;
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  ~PrivateFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

bool IsStandardOutput(const fs::path& file) {
  return file == "-";
}

// The target as it is now: absent, or a regular file whose mode and owner the new one keeps.
// Links, devices, FIFOs and folders are refused rather than replaced.
std::optional<struct stat> ExistingTarget(const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail(file, "cannot look at the file");
  }
  if (S_ISLNK(st.st_mode))
    throw std::runtime_error(file.string() +
                             ": is a symbolic link; not written through it (remove it first)");
  if (!S_ISREG(st.st_mode))
    throw std::runtime_error(file.string() +
                             ": exists and is not a regular file (a folder, device or FIFO); "
                             "not replaced");
  return st;
}

// Gives the finished temporary the old file's mode and owner and syncs it.
void Finish(const fs::path& file, const fs::path& tmp, const std::optional<struct stat>& old) {
  Descriptor fd(::open(tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) Fail(file, "the written file cannot be opened");
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
    throw std::runtime_error(file.string() + ": the writer did not produce a regular file");
  if (old) {
    // Owner first: a change of owner may clear set-id bits the mode then restores. Only root
    // may give a file away; for everyone else keeping the group is the most there is.
    if (::fchown(fd.get(), old->st_uid, old->st_gid) != 0)
      (void)!::fchown(fd.get(), static_cast<uid_t>(-1), old->st_gid);
    if (::fchmod(fd.get(), old->st_mode & 07777) != 0) Fail(file, "cannot keep the file's mode");
  }
  if (::fsync(fd.get()) != 0) Fail(file, "cannot sync the file");
  if (!fd.CloseChecked()) Fail(file, "cannot close the file");
}

void CopyToStandardOutput(const fs::path& tmp) {
  Descriptor in(::open(tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (in.get() < 0) Fail("-", "the written output cannot be opened");
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("-", "cannot read the written output");
    if (n == 0) break;
    if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(n), stdout) !=
        static_cast<std::size_t>(n))
      Fail("-", "cannot write to standard output");
  }
  if (std::fflush(stdout) != 0) Fail("-", "cannot write to standard output");
}

fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

}  // namespace

void ReplaceFileAtomically(const fs::path& file,
                           const std::function<void(const fs::path&)>& write) {
  if (IsStandardOutput(file)) {
    const char* tmpdir = std::getenv("TMPDIR");
    PrivateFolder scratch(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp", "stdout");
    const fs::path tmp = scratch.path() / "output";
    write(tmp);
    CopyToStandardOutput(tmp);
    return;
  }
  const fs::path folder = FolderOf(file);
  const fs::path name = file.filename();
  if (name.empty() || name == "." || name == "..")
    throw std::runtime_error(file.string() + ": names a folder, not a file");
  const auto old = ExistingTarget(file);
  Descriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFd.get() < 0) Fail(file, "cannot open its folder");

  PrivateFolder scratch(folder, name.string());
  // The file keeps its own name inside: some writers choose the format by the extension.
  const fs::path tmp = scratch.path() / name;
  write(tmp);
  Finish(file, tmp, old);
  // Between the look at the target and here another process may have put something else at the
  // name; what is there now is checked again so that a device or FIFO is still never replaced.
  ExistingTarget(file);
  if (::renameat(AT_FDCWD, tmp.c_str(), folderFd.get(), name.c_str()) != 0)
    Fail(file, "cannot replace the file");
  if (::fsync(folderFd.get()) != 0) Fail(file, "cannot sync its folder");
}

void WriteFileAtomically(const fs::path& file, std::string_view content) {
  ReplaceFileAtomically(file, [&](const fs::path& tmp) {
    Descriptor fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0) Fail(file, "cannot create the file");
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t n = ::write(fd.get(), content.data() + done, content.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(file, "cannot write the file");
      done += static_cast<std::size_t>(n);
    }
    if (!fd.CloseChecked()) Fail(file, "cannot write the file");
  });
}

}  // namespace korvex
