// The files a user gets from a drawing: the drawing itself, the JSON dump, STEP, glTF binary, the
// bill of materials and a picture. Every writer throws std::runtime_error naming the file it could
// not write.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvex {

class Document;

// Raised by WritePicture when there is no X display to render with.
class NoDisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OutputOptions {
  bool picture = true;
  // When set, a picture that cannot be made (no display, rendering failed) is reported here and
  // WriteOutputs goes on; when empty, WriteOutputs throws after writing every other file.
  std::function<void(const std::string& message)> onPictureError;
  // Called after each file is written, with its path (timings, progress).
  std::function<void(const std::filesystem::path& file)> onWritten;
};

// Writes drawing.kxd, drawing.json, mould.step, mould.glb, bom.csv, bom.json, bom.xlsx and (when
// asked) mould.png into dir, creating dir if needed. Returns the files written, in that order.
std::vector<std::filesystem::path> WriteOutputs(const Document& doc,
                                                const std::filesystem::path& dir,
                                                const OutputOptions& options = {});

// The dump that golden tests compare: units "mm", layers, and per solid its tag, layer name,
// colour, volume (mm³), bounding box (mm) and every attribute record as written.
std::string DumpJson(const Document& doc);
void WriteDumpJson(const Document& doc, const std::filesystem::path& file);

// STEP AP214 as an assembly (assembly.h): one product per distinct part with its colour, layer,
// name (its CODE, else "solid <tag>") and description, placed once per solid.
void WriteStep(const Document& doc, const std::filesystem::path& file);
// glTF binary, metres, Y up (the drawing's Z becomes glTF's up axis): one node per solid, named
// as its STEP instance, with its tag and bill-of-materials texts in `extras`.
void WriteGlb(const Document& doc, const std::filesystem::path& file);
// Bill of materials from the "MOULD" records: one row per distinct CODE, quantities added up,
// masses from the densities of the catalogue in use (bom_files.h).
void WriteBomCsv(const Document& doc, const std::filesystem::path& file);
void WriteBomJson(const Document& doc, const std::filesystem::path& file);
void WriteBomXlsx(const Document& doc, const std::filesystem::path& file);
// How a picture is drawn. Solids whose "CODE" begins with one of seeThroughCodes are drawn
// partly transparent, so that what they hold shows (the plates of a mould with its pins inside).
struct PictureOptions {
  int width = 1280;
  int height = 960;
  std::vector<std::string> seeThroughCodes;
  double transparency = 0.75;  // 0 opaque .. 1 invisible
};
// A shaded picture of the whole drawing (PNG); NoDisplayError without an X display.
void WritePicture(const Document& doc, const std::filesystem::path& file,
                  const PictureOptions& options);
void WritePicture(const Document& doc, const std::filesystem::path& file, int width = 1280,
                  int height = 960);

}  // namespace korvex
