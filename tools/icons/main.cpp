// The build-time icon tool: draws the dialog pictures and writes them as bitmaps.
//
//   mould_icons OUTPUT_DIR FILE...
//
// The build lists the files it expects; the tool refuses to run when that list and its own table
// of pictures disagree, so a picture added on one side only fails the build instead of going stale.
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <system_error>

#include "pictures.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: " << argv[0] << " OUTPUT_DIR FILE...\n";
    return 2;
  }
  const std::filesystem::path out_dir = argv[1];
  const std::set<std::string> requested(argv + 2, argv + argc);
  std::set<std::string> known;
  for (const icons::Picture& p : icons::AllPictures()) known.emplace(p.file);

  bool agree = true;
  for (const std::string& name : requested)
    if (!known.contains(name)) {
      std::cerr << "mould_icons: no picture is described for the requested file " << name << '\n';
      agree = false;
    }
  for (const std::string& name : known)
    if (!requested.contains(name)) {
      std::cerr << "mould_icons: the picture " << name << " is described but not requested\n";
      agree = false;
    }
  if (!agree) return 1;

  std::error_code error;
  std::filesystem::create_directories(out_dir, error);
  if (error) {
    std::cerr << "mould_icons: cannot create " << out_dir.string() << ": " << error.message()
              << '\n';
    return 1;
  }
  for (const icons::Picture& p : icons::AllPictures()) {
    const std::string problem = icons::WriteBmp(icons::Draw(p), out_dir / p.file);
    if (!problem.empty()) {
      std::cerr << "mould_icons: " << problem << '\n';
      return 1;
    }
  }
  return 0;
}
