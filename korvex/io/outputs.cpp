// All the files of a finished drawing in one folder. The files only read the drawing, so once
// every shape is finished they are written side by side, one thread per core: STEP from the
// drawing's product structure, beside it the meshing of each part's copy for glTF, glTF once
// every part is meshed, and the other files. The picture comes last, on the calling thread (it
// needs the display there).
#include "korvex/io/outputs.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <exception>
#include <latch>
#include <numeric>
#include <system_error>

#include "korvex/host/document.h"
#include "korvex/host/parallel.h"
#include "korvex/io/assembly.h"
#include "korvex/io/assembly_writers.h"
#include "korvex/io/bom_catalogue.h"
#include "korvex/io/bom_files.h"

namespace korvex {
namespace {

struct Job {
  const char* name;
  std::function<void(const std::filesystem::path&)> write;
  bool needsMeshes = false;  // waits for the parts' triangles
  std::exception_ptr error;
};

void Run(Job& job, const std::filesystem::path& dir) {
  try {
    job.write(dir / job.name);
  } catch (...) {
    job.error = std::current_exception();
  }
}

std::size_t FaceCount(const TopoDS_Shape& shape) {
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  return static_cast<std::size_t>(faces.Extent());
}

TopoDS_Shape CopiedShape(const TopoDS_Shape& shape) {
  return BRepBuilderAPI_Copy(shape).Shape();
}

}  // namespace

std::vector<std::filesystem::path> WriteOutputs(const Document& doc,
                                                const std::filesystem::path& dir,
                                                const OutputOptions& options) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec)
    throw std::runtime_error(dir.string() + ": cannot create the output folder: " + ec.message());

  // Everything that changes the drawing's shapes happens here, before any writer reads them.
  doc.FinishPendingWork();
  const Assembly assembly = MakeAssembly(doc);
  // The glTF file gets copies of the parts to mesh, each made and meshed by a job of its own
  // beside the STEP file, which reads the unmeshed parts.
  Assembly meshed = assembly;
  const BomCatalogue catalogue = ReadCatalogueInUse();

  std::vector<Job> jobs{
      {"mould.step", [&](const auto& f) { WriteStepAssembly(assembly, f); }, false, nullptr},
      {"drawing.kxd", [&](const auto& f) { doc.Save(f); }, false, nullptr},
      {"drawing.json", [&](const auto& f) { WriteDumpJson(doc, f); }, false, nullptr},
      {"mould.glb", [&](const auto& f) { WriteGlbAssembly(meshed, f); }, true, nullptr},
      {"bom.csv", [&](const auto& f) { WriteBomCsv(doc, catalogue, f); }, false, nullptr},
      {"bom.json", [&](const auto& f) { WriteBomJson(doc, catalogue, f); }, false, nullptr},
      {"bom.xlsx", [&](const auto& f) { WriteBomXlsx(doc, catalogue, f); }, false, nullptr},
  };
  // The longest first, so that the others fill the other cores meanwhile: STEP, then the parts
  // with the most faces, glTF, then the other files.
  std::vector<std::size_t> byWork(assembly.parts.size());
  std::iota(byWork.begin(), byWork.end(), 0);
  std::vector<std::size_t> faces;
  for (const AssemblyPart& part : assembly.parts) faces.push_back(FaceCount(part.shape));
  std::stable_sort(byWork.begin(), byWork.end(),
                   [&](std::size_t a, std::size_t b) { return faces[a] > faces[b]; });
  std::vector<std::function<void()>> work{[&] { Run(jobs.front(), dir); }};
  std::vector<std::exception_ptr> meshErrors(byWork.size());
  std::latch meshesDone(static_cast<std::ptrdiff_t>(byWork.size()));
  for (std::size_t i = 0; i < byWork.size(); ++i)
    work.push_back([&, i] {
      try {
        AssemblyPart& part = meshed.parts[byWork[i]];
        part.shape = CopiedShape(part.shape);
        MeshPart(part);
      } catch (...) {
        meshErrors[i] = std::make_exception_ptr(std::runtime_error(
            (dir / "mould.glb").string() + ": cannot mesh " + meshed.parts[byWork[i]].name));
      }
      meshesDone.count_down();
    });
  // Work is taken in order: whoever takes this has every meshing started before it, so the wait
  // ends.
  for (Job& job : jobs)
    if (job.needsMeshes)
      work.push_back([&] {
        meshesDone.wait();
        const auto failed = std::find_if(meshErrors.begin(), meshErrors.end(),
                                         [](const std::exception_ptr& e) { return e != nullptr; });
        if (failed != meshErrors.end())
          job.error = *failed;
        else
          Run(job, dir);
      });
  for (Job& job : jobs)
    if (&job != &jobs.front() && !job.needsMeshes) work.push_back([&] { Run(job, dir); });
  ParallelFor(work.size(), [&](std::size_t i) { work[i](); });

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
