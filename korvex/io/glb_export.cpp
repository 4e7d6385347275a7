// glTF binary: metres, the drawing's Z turned into glTF's Y up.
#include <Message_ProgressRange.hxx>
#include <RWGltf_CafWriter.hxx>
#include <RWMesh_CoordinateSystem.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_IndexedDataMapOfStringString.hxx>

#include <stdexcept>

#include "korvex/io/file_write.h"
#include "korvex/io/outputs.h"
#include "korvex/io/xcaf_document.h"

namespace korvex {

// Exports an XCAF document as binary glTF through a temporary path, so the target is replaced only
// after the writer succeeds; WriteGlb first builds that document from a drawing.
void WriteGlbDocument(const Handle(TDocStd_Document) & xdoc, const std::filesystem::path& file) {
  try {
    ReplaceFileAtomically(file, [&](const std::filesystem::path& tmp) {
      RWGltf_CafWriter writer(tmp.string().c_str(), true);
      writer.ChangeCoordinateSystemConverter().SetInputLengthUnit(1.0);
      // With Z up declared as the input, the point (1, 2, 3) is written as (1, 3, -2).
      writer.ChangeCoordinateSystemConverter().SetInputCoordinateSystem(
          RWMesh_CoordinateSystem_Zup);
      TColStd_IndexedDataMapOfStringString info;
      info.Add("generator", "Korvex");
      // Throwing inside the callback skips the rename, so an existing target keeps its old
      // content.
      if (!writer.Perform(xdoc, info, Message_ProgressRange()))
        throw std::runtime_error(file.string() + ": cannot write the glTF file");
    });
  } catch (const Standard_Failure& e) {
    // The runtime_error thrown above is no Standard_Failure and passes this handler unchanged.
    throw std::runtime_error(file.string() + ": glTF export failed: " + e.GetMessageString());
  }
}

void WriteGlb(const Document& doc, const std::filesystem::path& file) {
  XcafDocumentCloser xdoc{MakeXcafDocument(doc, true)};
  WriteGlbDocument(xdoc.doc, file);
}

}  // namespace korvex
