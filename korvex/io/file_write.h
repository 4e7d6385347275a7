// Writing a user's file safely: into a temporary file beside it, then renamed over it, so that a
// failure never leaves a half-written file in its place.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace korvex {

// Writes `content` to `file` atomically; throws std::runtime_error naming the file.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view content);

// Lets `write` produce a temporary file beside `file` (it receives the temporary's path) and
// renames it over `file`; the temporary is removed when `write` throws.
void ReplaceFileAtomically(const std::filesystem::path& file,
                           const std::function<void(const std::filesystem::path&)>& write);

}  // namespace korvex
