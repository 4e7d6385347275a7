// The Jet back end. The Jet library can loop on a damaged file, write warnings without end or
// crash, and it takes the process it runs in with it; so a Jet file is read by a child process
// with a time, memory and output bound (platform/fence), which hands the file's tables back
// through a private in-memory file. The first open of a file in a process reads all of it; every
// later open, recordset and lookup takes the rows kept from that read, so a command that opens the
// catalogue many times pays for one child. A table the child did not get to because it ended at a
// bound on an earlier table is read by a further child when it is asked for. The library's
// warnings are captured and shown only when asked (library_messages.h); a read ended at a bound
// becomes an Error naming the file and the table.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <tuple>

#include "platform/dao/child_records.h"
#include "platform/dao/file_database.h"
#include "platform/dao/jet_library.h"
#include "platform/dao/library_messages.h"
#include "platform/fence/fenced_child.h"

namespace dao {
namespace {

std::atomic<int> messagesSwitch{-1};  // -1: as the environment says

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw std::runtime_error(std::string("cannot hand the rows back: ") + std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
}

std::string ReadAll(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

// The child's work: list the tables, then hand back each table from `first` on, or its error.
int ReadInChild(const std::string& file, std::size_t first, int out,
                const fence::FenceLimits& limits) {
  std::unique_ptr<JetLibraryFile> jet;
  try {
    jet = OpenJetLibraryFile(file);
  } catch (const Error& e) {
    WriteAll(out, ErrorRecord(kWholeFile, e.Message(), {}));
    return 0;
  }
  const std::vector<std::string>& tables = jet->Tables();
  WriteAll(out, TablesRecord(tables));
  for (std::size_t i = first; i < tables.size(); ++i) {
    const auto index = static_cast<std::uint32_t>(i);
    try {
      WriteAll(out, TableRecord(index, jet->ReadTable(tables[i])));
    } catch (const Error& e) {
      WriteAll(out, ErrorRecord(index, e.Message(), e.Field()));
    } catch (const std::bad_alloc&) {
      WriteAll(out, ErrorRecord(index,
                                "the Jet library needed more than " +
                                    std::to_string(limits.memoryBytes >> 20) +
                                    " MiB of memory to read the table",
                                {}));
    }
  }
  return 0;
}

// One Jet file as its children read it, shared by every open of it in this process.
class JetRows {
 public:
  explicit JetRows(std::string file) : file_(std::move(file)) {}

  std::vector<std::string> Tables() {
    std::lock_guard lock(mutex_);
    if (!listed_) Read(0);
    if (fileError_) throw *fileError_;
    return tables_;
  }

  // A table of Tables() by its position there.
  std::shared_ptr<const TableData> Table(std::size_t index) {
    std::lock_guard lock(mutex_);
    if (!results_.at(index)) Read(index);
    // A later child may find the file changed and leave the table unread.
    if (!results_[index]) throw fileError_.value();
    const Result& r = *results_[index];
    if (r.error) throw *r.error;
    return r.rows;
  }

 private:
  struct Result {
    std::shared_ptr<const TableData> rows;
    std::optional<Error> error;
  };

  // Runs one child reading the tables from `first` on and keeps what it handed back. Where it
  // ended at a bound, the table it was reading keeps that as its error.
  void Read(std::size_t first) {
    Descriptor out(::memfd_create("jet-rows", MFD_CLOEXEC));
    if (out.get() < 0)
      throw Error(std::string("cannot make a private file for the rows: ") + std::strerror(errno),
                  file_);
    const fence::FenceLimits limits;
    fence::FencedResult child;
    try {
      child =
          fence::RunFenced([&] { return ReadInChild(file_, first, out.get(), limits); }, limits);
    } catch (const std::exception& e) {
      throw Error(std::string("cannot start the Jet reader: ") + e.what(), file_);
    }
    const std::string note = Messages(child);
    auto error = [&](const std::string& message, const std::string& table,
                     const std::string& field) {
      return Error(message + note, file_, table, field);
    };

    std::size_t next = first;  // the table the child was to hand back next
    for (ChildRecord& r : ParseRecords(ReadAll(out.get()))) {
      if (r.kind == RecordKind::Tables) {
        if (listed_ && r.tables != tables_) {
          fileError_ = error("the file changed while it was being read", {}, {});
          return;
        }
        tables_ = std::move(r.tables);
        if (!listed_) results_.assign(tables_.size(), std::nullopt);
        listed_ = true;
        continue;
      }
      if (r.index == kWholeFile) {
        fileError_ = error(r.message, {}, {});
        listed_ = true;
        return;
      }
      if (!listed_ || r.index != next) break;  // never written so; taken as the end
      if (r.kind == RecordKind::Table)
        results_[next] = Result{std::make_shared<const TableData>(std::move(r.table)), {}};
      else
        results_[next] = Result{nullptr, error(r.message, tables_[next], r.field)};
      ++next;
    }

    const auto why = [&] {
      const std::string failure = child.Failure(limits);
      if (!failure.empty()) return "the Jet library " + failure;
      if (child.exitCode != 0) return "the Jet reader failed: " + Trimmed(child.result);
      return std::string("the Jet reader ended early");
    };
    if (!listed_) {
      fileError_ =
          error("the file cannot be read: " + why() + " reading its list of tables", {}, {});
      listed_ = true;
    } else if (next < tables_.size() && !results_[next]) {
      results_[next] =
          Result{nullptr, error("the table cannot be read: " + why(), tables_[next], {})};
    }
  }

  // Passes the child's warnings on when asked; otherwise a note for the errors of this read.
  static std::string Messages(const fence::FencedResult& child) {
    if (child.noiseBytes == 0) return {};
    if (LibraryMessagesShown()) {
      std::fwrite(child.noise.data(), 1, child.noise.size(), stderr);
      if (child.noiseBytes > child.noise.size())
        std::fprintf(stderr, "... %zu more bytes of Jet library messages\n",
                     child.noiseBytes - child.noise.size());
      return {};
    }
    const std::string shows = std::string(kLibraryMessagesVariable) + "=1 shows ";
    if (child.tooNoisy) return "; " + shows + "the first of them";
    return " (the Jet library wrote " + std::to_string(child.noiseBytes) + " bytes of warnings; " +
           shows + "them)";
  }

  static std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text.empty() ? "no reason given" : text;
  }

  std::mutex mutex_;
  const std::string file_;
  bool listed_ = false;
  std::optional<Error> fileError_;
  std::vector<std::string> tables_;
  std::vector<std::optional<Result>> results_;
};

// The rows of `file` as read in this process, for as long as the file is the same: a file
// replaced or rewritten under the same name is read again.
std::shared_ptr<JetRows> RowsOf(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0)
    throw Error(std::string("the file cannot be read: ") + std::strerror(errno), file);
  using Identity = std::tuple<dev_t, ino_t, off_t, long, long, long, long>;
  const Identity identity{st.st_dev,         st.st_ino,          st.st_size,
                          st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec,
                          st.st_ctim.tv_nsec};
  static std::mutex mutex;
  static std::map<std::string, std::pair<Identity, std::shared_ptr<JetRows>>> files;
  std::lock_guard lock(mutex);
  auto& [known, rows] = files[file];
  if (!rows || known != identity) {
    known = identity;
    rows = std::make_shared<JetRows>(file);
  }
  return rows;
}

class JetDatabase final : public FileDatabase {
 public:
  explicit JetDatabase(const std::string& file) : FileDatabase(file), rows_(RowsOf(file)) {
    SetTables(rows_->Tables());
  }

 protected:
  std::shared_ptr<const TableData> ReadTable(std::size_t index, const std::string&) override {
    return rows_->Table(index);
  }

  void CloseFile() override { rows_.reset(); }

 private:
  std::shared_ptr<JetRows> rows_;
};

}  // namespace

void ShowLibraryMessages(bool show) {
  messagesSwitch = show ? 1 : 0;
}

bool LibraryMessagesShown() {
  if (messagesSwitch >= 0) return messagesSwitch == 1;
  const char* value = std::getenv(kLibraryMessagesVariable);
  return value && *value && std::strcmp(value, "0") != 0;
}

std::shared_ptr<Database> OpenJetDatabase(const std::string& file) {
  return std::make_shared<JetDatabase>(file);
}

}  // namespace dao
