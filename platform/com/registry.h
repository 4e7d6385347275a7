// The per-user class registry: a text file mapping programmatic identifiers to the absolute path
// of the library that serves them, one "identifier<TAB>path" per line. It lives at
// $XDG_CONFIG_HOME/korvex/classes (default ~/.config/korvex/classes; a relative XDG_CONFIG_HOME
// or HOME is ignored). Writes are atomic (temporary
// file, then rename) under an advisory lock, and keep every other entry.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace com::registry {

// Throws ComError when neither XDG_CONFIG_HOME nor a home folder can be found.
std::filesystem::path Path();
std::map<std::string, std::string> ReadAll();
std::optional<std::string> Find(const std::string& progId);
// Adds or replaces the entry. Throws ComError naming the file on failure, and for an identifier or
// a path that is not one line without tabs, or a path that is not absolute.
void Write(const std::string& progId, const std::string& libraryPath);
// Removes the entry only if it still names libraryPath (another library's registration of the same
// identifier is left alone). Returns whether an entry was removed.
bool Remove(const std::string& progId, const std::string& libraryPath);

}  // namespace com::registry
