// Writing a user's file safely: the new content goes into a private temporary folder beside it
// and is then renamed over it, so that a failure never leaves a half-written file in its place,
// a link planted at either name is never followed, and no temporary is left behind on failure.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace korvex {

// Writes `content` to `file` atomically; throws std::runtime_error naming the file. `-` is
// standard output.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view content);

// Lets `write` produce the new file (it receives a path with the same file name, in a folder only
// this process can write; side files it makes there are removed too) and renames it over `file`,
// keeping the old file's mode and owner and syncing file and folder. A target that exists and is
// not a regular file (a link, folder, device or FIFO) is refused; `-` copies the result to
// standard output.
void ReplaceFileAtomically(const std::filesystem::path& file,
                           const std::function<void(const std::filesystem::path&)>& write);

}  // namespace korvex
