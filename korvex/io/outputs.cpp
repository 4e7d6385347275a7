// All the files of a finished drawing in one folder. The files only read the drawing, so once
// every shape is finished they are written side by side, one thread per core: first the drawing,
// the dump and the bill of materials beside the meshing of the glTF parts (copies that share
// nothing with the drawing), then STEP and glTF from the one product structure. The picture comes
// last, on the calling thread (it needs the display there).
#include "korvex/io/outputs.h"

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <exception>
#include <numeric>
#include <system_error>

#include "korvex/host/document.h"
#include "korvex/host/parallel.h"
#include "korvex/io/assembly.h"
#include "korvex/io/xcaf_document.h"

namespace korvex {
namespace {

struct Job {
  const char* name;
  std::function<void(const std::filesystem::path&)> write;
  bool afterMeshing = false;  // reads the parts, which the meshing changes
  std::exception_ptr error;
};

// Runs the jobs of one round and the extra work beside them, `extra` first (the longest).
void RunSideBySide(std::vector<Job*> jobs, const std::filesystem::path& dir, std::size_t extraCount,
                   const std::function<void(std::size_t)>& extra) {
  ParallelFor(extraCount + jobs.size(), [&](std::size_t i) {
    if (i < extraCount) return extra(i);
    Job& job = *jobs[i - extraCount];
    try {
      job.write(dir / job.name);
    } catch (...) {
      job.error = std::current_exception();
    }
  });
}

std::size_t FaceCount(const TopoDS_Shape& shape) {
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  return static_cast<std::size_t>(faces.Extent());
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

  std::vector<Job> jobs{
      {"mould.step", [&](const auto& f) { WriteStepAssembly(assembly, f); }, true, nullptr},
      {"drawing.kxd", [&](const auto& f) { doc.Save(f); }, false, nullptr},
      {"drawing.json", [&](const auto& f) { WriteDumpJson(doc, f); }, false, nullptr},
      {"mould.glb", [&](const auto& f) { WriteGlbAssembly(assembly, f); }, true, nullptr},
      {"bom.csv", [&](const auto& f) { WriteBomCsv(doc, f); }, false, nullptr},
      {"bom.json", [&](const auto& f) { WriteBomJson(doc, f); }, false, nullptr},
  };
  std::vector<Job*> first, second;
  for (Job& job : jobs) (job.afterMeshing ? second : first).push_back(&job);

  // The parts with the most faces first, so that the small ones and the files fill the cores.
  std::vector<std::size_t> byWork(assembly.parts.size());
  std::iota(byWork.begin(), byWork.end(), 0);
  std::vector<std::size_t> faces;
  for (const AssemblyPart& part : assembly.parts) faces.push_back(FaceCount(part.shape));
  std::stable_sort(byWork.begin(), byWork.end(),
                   [&](std::size_t a, std::size_t b) { return faces[a] > faces[b]; });
  std::vector<std::exception_ptr> meshErrors(byWork.size());
  RunSideBySide(first, dir, byWork.size(), [&](std::size_t i) {
    try {
      MeshPart(assembly.parts[byWork[i]]);
    } catch (...) {
      meshErrors[i] = std::current_exception();
    }
  });
  for (const std::exception_ptr& e : meshErrors)
    if (e) {
      Job& glb = *std::find_if(jobs.begin(), jobs.end(), [](const Job& j) {
        return std::string_view(j.name) == "mould.glb";
      });
      glb.write = [e](const auto&) { std::rethrow_exception(e); };
      break;
    }
  RunSideBySide(second, dir, 0, {});

  std::vector<std::filesystem::path> written;
  for (const char* name :
       {"drawing.kxd", "drawing.json", "mould.step", "mould.glb", "bom.csv", "bom.json"}) {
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
