// All the files of a finished drawing in one folder. The files only read the drawing, so once
// every shape is finished they are written side by side, one thread per core: the meshing of each
// part's copy for glTF, glTF once every part is meshed, STEP from the drawing's product structure
// beside it, and the other files. The picture comes last, on the calling thread (it needs the
// display there).
#include "korvex/io/outputs.h"

#include <malloc.h>

#include <BRepBuilderAPI_Copy.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <exception>
#include <latch>
#include <mutex>
#include <numeric>
#include <system_error>

#include "korvex/host/document.h"
#include "korvex/host/parallel.h"
#include "korvex/io/assembly.h"
#include "korvex/io/assembly_writers.h"
#include "korvex/io/bom.h"
#include "korvex/io/bom_catalogue.h"
#include "korvex/io/bom_files.h"

namespace korvex {
namespace {

struct Job {
  const char* name;
  std::function<void(const std::filesystem::path&)> write;
  std::exception_ptr error;
};

// The allocator keeps what was freed for later; the exports that follow allocate on other threads
// and in other amounts, so it goes back to the system before them.
void ReturnFreedMemory() {
  ::malloc_trim(0);
}

void Run(Job& job, const std::filesystem::path& dir) {
  try {
    job.write(dir / job.name);
  } catch (...) {
    job.error = std::current_exception();
  }
  ReturnFreedMemory();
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
  // The glTF file gets copies of the parts to mesh, each made and meshed by a job of its own;
  // the STEP file reads the unmeshed parts.
  Assembly meshed = assembly;
  const BomCatalogue catalogue = ReadCatalogueInUse();
  ReturnFreedMemory();
  // The three files of the bill of materials share one bill (each part's volume is worked out
  // once); the first of them to run makes it, and a failure is that file's error and the next
  // one's try.
  std::once_flag bomMade;
  std::vector<BomRow> bomRows;
  const auto bom = [&]() -> const std::vector<BomRow>& {
    std::call_once(bomMade, [&] { bomRows = BillOfMaterials(doc, catalogue); });
    return bomRows;
  };

  // In the order of the files returned.
  std::vector<Job> jobs{
      {"drawing.kxd", [&](const auto& f) { doc.Save(f); }, nullptr},
      {"drawing.json", [&](const auto& f) { WriteDumpJson(doc, f); }, nullptr},
      {"mould.step", [&](const auto& f) { WriteStepAssembly(assembly, f); }, nullptr},
      {"mould.glb", [&](const auto& f) { WriteGlbAssembly(meshed, f); }, nullptr},
      {"bom.csv", [&](const auto& f) { WriteBomCsv(bom(), catalogue, f); }, nullptr},
      {"bom.json", [&](const auto& f) { WriteBomJson(bom(), catalogue, f); }, nullptr},
      {"bom.xlsx", [&](const auto& f) { WriteBomXlsx(bom(), catalogue, f); }, nullptr},
  };
  const auto job = [&](std::string_view name) -> Job& {
    return *std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.name == name; });
  };

  // The parts with the most faces first, so that the meshing ends on small ones.
  std::vector<std::size_t> byWork(assembly.parts.size());
  std::iota(byWork.begin(), byWork.end(), 0);
  std::vector<std::size_t> faces;
  for (const AssemblyPart& part : assembly.parts) faces.push_back(FaceCount(part.shape));
  std::stable_sort(byWork.begin(), byWork.end(),
                   [&](std::size_t a, std::size_t b) { return faces[a] > faces[b]; });
  std::vector<std::exception_ptr> meshErrors(byWork.size());
  std::latch meshesDone(static_cast<std::ptrdiff_t>(byWork.size()));
  const auto mesh = [&](std::size_t i) {
    return [&, i] {
      try {
        AssemblyPart& part = meshed.parts[byWork[i]];
        part.shape = CopiedShape(part.shape);
        MeshPart(part);
      } catch (...) {
        meshErrors[i] = std::make_exception_ptr(std::runtime_error(
            (dir / "mould.glb").string() + ": cannot mesh " + meshed.parts[byWork[i]].name));
      }
      meshesDone.count_down();
    };
  };
  const auto run = [&](std::string_view name) { return [&, name] { Run(job(name), dir); }; };

  // Work is taken in order. STEP, the longest job, starts at once beside the largest part's
  // meshing and the drawing, so that the other cores mesh, write glTF and the bill of materials
  // meanwhile instead of waiting for it at the end. The two big writers' memory then overlaps,
  // glTF's meshes and STEP's model: glTF lets its meshes go once written, and STEP its writer's
  // maps of the shapes before it makes its text.
  std::vector<std::function<void()>> work;
  if (!byWork.empty()) work.push_back(mesh(0));
  work.push_back(run("drawing.kxd"));
  work.push_back(run("mould.step"));
  work.push_back(run("drawing.json"));
  for (std::size_t i = 1; i < byWork.size(); ++i) work.push_back(mesh(i));
  // Whoever takes this has every meshing started before it, so the wait ends.
  work.push_back([&] {
    meshesDone.wait();
    const auto failed = std::find_if(meshErrors.begin(), meshErrors.end(),
                                     [](const std::exception_ptr& e) { return e != nullptr; });
    if (failed != meshErrors.end())
      job("mould.glb").error = *failed;
    else
      Run(job("mould.glb"), dir);
    meshed = Assembly{};
    ReturnFreedMemory();
  });
  for (const char* name : {"bom.csv", "bom.json", "bom.xlsx"}) work.push_back(run(name));
  ParallelFor(work.size(), [&](std::size_t i) { work[i](); });

  std::vector<std::filesystem::path> written;
  for (const Job& j : jobs) {
    if (j.error) std::rethrow_exception(j.error);
    written.push_back(dir / j.name);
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
