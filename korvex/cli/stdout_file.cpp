// Writing a command's output file or standard output ("-").
#include "korvex/cli/stdout_file.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "korvex/io/file_write.h"

namespace korvex::cli {
namespace {

// The flush makes a full disk or a closed pipe fail here, where it can be thrown, and not at exit.
// Empty data passes, since 0 of 0 bytes are written.
void ToStdout(const char* data, std::size_t size) {
  if (std::fwrite(data, 1, size, stdout) != size || std::fflush(stdout) != 0)
    throw std::runtime_error("cannot write to standard output");
}

// A temporary file removed when the scope ends, also on an exception.
struct TemporaryFile {
  std::filesystem::path path;
  // Makes only the name; the writer creates the file. The process id keeps two processes apart,
  // the counter two files of one process.
  explicit TemporaryFile(const std::string& extension) {
    static std::atomic<int> counter{0};
    path = std::filesystem::temp_directory_path() / ("korvex-stdout-" + std::to_string(::getpid()) +
                                                     "-" + std::to_string(counter++) + extension);
  }
  ~TemporaryFile() {
    // The error code overload does not throw, which in a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

}  // namespace

void WriteFileOrStdout(const std::string& path, const std::string& extension,
                       const std::function<void(const std::filesystem::path&)>& write) {
  if (!IsStdout(path)) {
    write(path);
    return;
  }
  const TemporaryFile temporary(extension);
  // The writer must have finished and closed the file on return, as it is read back next.
  write(temporary.path);
  std::ifstream in(temporary.path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read back " + temporary.path.string());
  char buffer[65536];
  // A short last block fails the read but still counts: 70000 bytes come as 65536, then 4464, then
  // 0 ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    ToStdout(buffer, static_cast<std::size_t>(in.gcount()));
}

void WriteTextOrStdout(const std::string& path, const std::string& text) {
  if (IsStdout(path))
    ToStdout(text.data(), text.size());
  else
    WriteFileAtomically(path, text);
}

}  // namespace korvex::cli
