// catalogue_build OUT.sqlite SOURCE_DIR: makes one SQLite catalogue file from the CSV files of a
// folder (one table per file, in name order), as the build does for DB/Hasco.sqlite and
// DB/rule.sqlite beside the plug-in.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/dao/sqlite_writer.h"
#include "tools/catalogue/csv_table.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: catalogue_build OUT.sqlite SOURCE_DIR\n");
    return 2;
  }
  try {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2]))
      if (entry.path().extension() == ".csv") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    if (files.empty()) throw dao::Error("no .csv files in the folder", argv[2]);
    std::vector<dao::TableData> tables;
    for (const std::string& file : files) tables.push_back(catalogue::ReadCsvTable(file));
    const auto folder = std::filesystem::path(argv[1]).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    dao::WriteSqliteFile(argv[1], tables);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "catalogue_build: %s\n", e.what());
    return 1;
  }
  return 0;
}
