// Temporary file beside the target, then rename.
#include "korvex/io/file_write.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace korvex {
namespace {

std::filesystem::path TemporaryBeside(const std::filesystem::path& file) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp = file;
  // The extension is kept at the end: some writers choose the format by it.
  tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
         file.extension().string();
  return tmp;
}

}  // namespace

void ReplaceFileAtomically(const std::filesystem::path& file,
                           const std::function<void(const std::filesystem::path&)>& write) {
  const std::filesystem::path tmp = TemporaryBeside(file);
  try {
    write(tmp);
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) throw std::runtime_error(file.string() + ": cannot replace the file: " + ec.message());
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    throw;
  }
}

void WriteFileAtomically(const std::filesystem::path& file, std::string_view content) {
  ReplaceFileAtomically(file, [&](const std::filesystem::path& tmp) {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(file.string() + ": cannot create the file");
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    if (!out) throw std::runtime_error(file.string() + ": cannot write the file");
  });
}

}  // namespace korvex
