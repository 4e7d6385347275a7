// `korvex check DRAWING.kxd`: lists every pair of solids sharing more than 1 mm³, by CODE and
// layer; screw threads in their plates are listed apart. Exit status 0 when nothing else overlaps,
// 1 when something does, 3 when the drawing cannot be read or checked (2 is a usage error), so
// that a script never takes a missing or damaged file for a drawing with overlaps.
#include <cstdio>

#include "korvex/cli/command.h"
#include "korvex/host/document.h"
#include "korvex/modeller/overlaps.h"

namespace korvex::cli {
namespace {

std::string Describe(const Document& doc, const SolidEntity& s) {
  const std::string* code = s.Code();
  return (code ? "\"" + *code + "\"" : std::string("(no code)")) + " [tag " +
         std::to_string(s.tag) + ", layer " + doc.LayerName(s.layer) + "]";
}

constexpr int kOverlapsFound = 1;
constexpr int kCannotCheck = 3;

int Check(const Args& args) {
  if (args.size() != 1) return UsageError("check", "expected one drawing");
  std::shared_ptr<Document> doc;
  std::vector<Overlap> overlaps;
  try {
    doc = Document::Load(args[0]);
    overlaps = FindOverlaps(*doc);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvex check: %s\n", e.what());
    return kCannotCheck;
  }
  int clashes = 0, threads = 0;
  for (bool thread : {false, true}) {
    for (const Overlap& o : overlaps) {
      if (o.screwThread != thread) continue;
      std::printf("%s %s and %s: %.3f mm3\n",
                  thread ? "screw thread:" : "overlap:", Describe(*doc, *o.first).c_str(),
                  Describe(*doc, *o.second).c_str(), o.volumeMm3);
      ++(thread ? threads : clashes);
    }
  }
  std::printf("%d overlaps, %d screw threads\n", clashes, threads);
  return clashes == 0 ? 0 : kOverlapsFound;
}

}  // namespace

KORVEX_COMMAND(check, "check",
               "DRAWING.kxd  list solids that overlap (screw threads apart); exit 0 none, "
               "1 overlaps, 3 the drawing cannot be read",
               Check);

}  // namespace korvex::cli
