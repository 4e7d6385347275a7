// All the files of a finished drawing in one folder. The files only read the drawing, so once
// every shape is finished and meshed they are written side by side, one thread per core; the
// picture comes last, on the calling thread (it needs the display there).
#include "korvex/io/outputs.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "korvex/host/document.h"
#include "korvex/host/parallel.h"
#include "korvex/io/bom_catalogue.h"
#include "korvex/io/bom_files.h"
#include "korvex/io/xcaf_document.h"

namespace korvex {
namespace {

struct Job {
  const char* name;
  std::function<void(const std::filesystem::path&)> write;
  std::exception_ptr error;
};

}  // namespace

std::vector<std::filesystem::path> WriteOutputs(const Document& doc,
                                                const std::filesystem::path& dir,
                                                const OutputOptions& options) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec)
    throw std::runtime_error(dir.string() + ": cannot create the output folder: " + ec.message());

  // Everything that changes shapes happens here, before any writer reads them: the cuts still
  // waiting, and the triangles of the glTF file.
  doc.FinishPendingWork();
  XcafDocumentCloser forStep{MakeXcafDocument(doc, false)};
  XcafDocumentCloser forGlb{MakeXcafDocument(doc, true)};
  const BomCatalogue catalogue = ReadCatalogueInUse();

  // The longest first, so that the others fill the other cores meanwhile.
  std::vector<Job> jobs{
      {"mould.step", [&](const auto& f) { WriteStepDocument(forStep.doc, f); }, nullptr},
      {"drawing.kxd", [&](const auto& f) { doc.Save(f); }, nullptr},
      {"drawing.json", [&](const auto& f) { WriteDumpJson(doc, f); }, nullptr},
      {"mould.glb", [&](const auto& f) { WriteGlbDocument(forGlb.doc, f); }, nullptr},
      {"bom.csv", [&](const auto& f) { WriteBomCsv(doc, catalogue, f); }, nullptr},
      {"bom.json", [&](const auto& f) { WriteBomJson(doc, catalogue, f); }, nullptr},
      {"bom.xlsx", [&](const auto& f) { WriteBomXlsx(doc, catalogue, f); }, nullptr},
  };
  ParallelFor(jobs.size(), [&](std::size_t i) {
    try {
      jobs[i].write(dir / jobs[i].name);
    } catch (...) {
      jobs[i].error = std::current_exception();
    }
  });

  std::vector<std::filesystem::path> written;
  for (const char* name : {"drawing.kxd", "drawing.json", "mould.step", "mould.glb", "bom.csv",
                           "bom.json", "bom.xlsx"}) {
    const Job& job = *std::find_if(jobs.begin(), jobs.end(),
                                   [&](const Job& j) { return std::string_view(j.name) == name; });
    if (job.error) std::rethrow_exception(job.error);
    written.push_back(dir / name);
    if (options.onWritten) options.onWritten(written.back());
  }
  if (options.picture) {
    try {
      WritePicture(doc, dir / "mould.png");
      written.push_back(dir / "mould.png");
      if (options.onWritten) options.onWritten(written.back());
    } catch (const std::exception& e) {
      if (!options.onPictureError) throw;
      options.onPictureError(e.what());
    }
  }
  return written;
}

}  // namespace korvex
