// DBEngine and its default workspace: the path rule and the choice of back end. A Jet file at the
// given path wins; where there is none, the file of the same name with the extension ".sqlite" is
// read. What a file is, is told by its first bytes, not by its name.
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/dao/catalogue_folder.h"
#include "platform/dao/file_database.h"

namespace dao {
namespace {

namespace fs = std::filesystem;

enum class Format { Missing, Sqlite, Jet, Other };

Format FormatOf(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return fs::exists(path, ec) ? Format::Other : Format::Missing;
  std::ifstream in(path, std::ios::binary);
  char head[32] = {};
  in.read(head, sizeof head);
  const std::string bytes(head, static_cast<std::size_t>(in.gcount()));
  if (bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) == 0) return Format::Sqlite;
  if (bytes.size() >= 19 && (bytes.compare(4, 15, "Standard Jet DB") == 0 ||
                             bytes.compare(4, 15, "Standard ACE DB") == 0))
    return Format::Jet;
  return Format::Other;
}

std::string SqliteSibling(const std::string& path) {
  fs::path p(path);
  p.replace_extension(".sqlite");
  return p.string();
}

std::shared_ptr<Database> OpenFile(const std::string& path, Format format) {
  switch (format) {
    case Format::Sqlite:
      return OpenSqliteDatabase(path);
    case Format::Jet:
      return OpenJetDatabase(path);
    default:
      throw Error("the file is neither a Jet nor an SQLite database (or it is damaged)", path);
  }
}

}  // namespace

Engine DBEngine;

Workspace& Engine::Workspaces(int index) {
  static Workspace workspace;
  if (index != 0)
    throw Error("there is only the default workspace (0), not workspace " + std::to_string(index));
  return workspace;
}

std::shared_ptr<Database> Workspace::OpenDatabase(const std::string& path) {
  std::string file = path;
  for (char& c : file)
    if (c == '\\') c = '/';
  return OpenDatabaseFile(CatalogueFileFor(file));
}

std::shared_ptr<Database> OpenDatabaseFile(const std::string& path) {
  std::string file = path;
  for (char& c : file)
    if (c == '\\') c = '/';
  if (file.empty()) throw Error("no database file was named");
  const Format format = FormatOf(file);
  if (format != Format::Missing) return OpenFile(file, format);
  const std::string sibling = SqliteSibling(file);
  const Format siblingFormat = sibling == file ? Format::Missing : FormatOf(sibling);
  if (siblingFormat == Format::Missing)
    throw Error("the database file does not exist (nor does " + sibling + ")", file);
  return OpenFile(sibling, siblingFormat);
}

}  // namespace dao
